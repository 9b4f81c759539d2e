/*
 * Holds at most one shared module, known by its handle alone: Load replaces it, Symbol asks it for
 * addresses and Unload gives it back. An address from Symbol must not be used after Unload or
 * another Load.
 */
#include "player/ModuleLoader.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace zarlo {

bool TModuleLibrary::Load(const std::string& fileName)
{
    Unload();
    FLastText.clear();
#if defined(_WIN32)
    FHandle = reinterpret_cast<void*>(::LoadLibraryA(fileName.c_str()));
    if (!FHandle)
        FLastText = "LoadLibraryA failed";
#else
    // A name without a separator would make dlopen search the system's
    // library folders; the module is always named by its path.
    std::string path = fileName;
    if (!path.empty() && path.find('/') == std::string::npos)
        path = "./" + path;
    // RTLD_NOW makes a module with unresolved functions fail here instead of at a later call;
    // RTLD_LOCAL keeps its names out of the look-ups of modules loaded afterwards.
    FHandle = path.empty() ? nullptr : ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!FHandle) {
        const char* text = ::dlerror();
        FLastText = text ? text : "empty module name";
    }
#endif
    return FHandle != nullptr;
}

void* TModuleLibrary::Symbol(const char* name) const
{
    if (!FHandle)
        return nullptr;
#if defined(_WIN32)
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(FHandle), name));
#else
    return ::dlsym(FHandle, name);
#endif
}

void TModuleLibrary::Unload() noexcept
{
    if (!FHandle)
        return;
#if defined(_WIN32)
    ::FreeLibrary(static_cast<HMODULE>(FHandle));
#else
    ::dlclose(FHandle);
#endif
    // Cleared so that the destructor or the next Load does not release the same handle twice.
    FHandle = nullptr;
}

} // namespace zarlo
