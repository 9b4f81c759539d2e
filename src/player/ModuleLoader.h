// Loading a shared module and looking up its entry points by name: dlopen
// and dlsym here, LoadLibraryA and GetProcAddress on Windows.
#pragma once

#include <string>

namespace zarlo {

class TModuleLibrary {
public:
    TModuleLibrary() = default;
    ~TModuleLibrary() { Unload(); }
    TModuleLibrary(const TModuleLibrary&) = delete;
    TModuleLibrary& operator=(const TModuleLibrary&) = delete;

    // Loads the module file; false (and the loader's text in LastText) when
    // it cannot be loaded. A module already loaded is released first.
    bool Load(const std::string& fileName);
    // The address of an exported name, or nullptr when the module lacks it.
    void* Symbol(const char* name) const;
    // Releases the module file; nothing happens when none is loaded.
    void Unload() noexcept;
    bool Loaded() const noexcept { return FHandle != nullptr; }
    const std::string& LastText() const noexcept { return FLastText; }

private:
    void* FHandle = nullptr;
    std::string FLastText;
};

} // namespace zarlo
