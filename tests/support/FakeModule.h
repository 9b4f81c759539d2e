// The fake decoder module the engine, playback and window tests load: its
// script (what each entry point returns and writes), its call log, and
// TFakeModule, which loads it for a test. The module (FakeModule.cpp) gives
// its script through the exported FakeScript().
#pragma once

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "decoder/api/ElSEntryPoints.h"

namespace zarlo {

struct TFakeScript {
    // Result of each entry point by name; missing names give 1 (success,
    // decoder handle 1), but ESGetVersion, which gives the contract version
    // the fake was built for. ESLastError's result is the scripted
    // failure code (esErr..., decoder/api/ElSEntryPoints.h).
    std::map<std::string, long long> results;
    // What ESGetVolume writes, and the flag ESCanSetVolume / ESHasEQ write.
    std::uint32_t volume = 0;
    std::map<std::string, ESByteBool> flags;
    // Input names whose ESOpen fails (0), whatever results["ESOpen"] says.
    std::set<std::string> unopenable;
    // Texts of ESGetName, ESGetAbout, ESGetExts.
    std::map<std::string, std::string> texts;
    // Every call, e.g. "ESSetBuffers(1,4,16000)".
    std::vector<std::string> calls;
    // The procedures and user data registered by the engine.
    TESOutputProc out = nullptr;
    TESOutputActionProc action = nullptr;
    void* outUser = nullptr;
    TESInputOpenProc inOpen = nullptr;
    TESInputCloseProc inClose = nullptr;
    TESInputGetSizeProc inGetSize = nullptr;
    TESInputSeekProc inSeek = nullptr;
    TESInputReadProc inRead = nullptr;
    void* inUser = nullptr;

    void Reset() { *this = TFakeScript(); }
    long long Result(const std::string& name) const
    {
        auto it = results.find(name);
        return it == results.end() ? 1 : it->second;
    }
    // Calls whose text starts with prefix.
    std::vector<std::string> CallsOf(const std::string& prefix) const
    {
        std::vector<std::string> r;
        for (const auto& c : calls)
            if (c.compare(0, prefix.size(), prefix) == 0 && (c.size() == prefix.size() || c[prefix.size()] == '('))
                r.push_back(c);
        return r;
    }
    // The input name set last.
    std::string InputName() const
    {
        for (auto c = calls.rbegin(); c != calls.rend(); ++c)
            if (c->rfind("ESSetInputName(", 0) == 0)
                return c->substr(c->find(',') + 1, c->size() - c->find(',') - 2);
        return {};
    }
    // The songs the module was told to play, in order: the input name set
    // last before each ESPlay.
    std::vector<std::string> PlayedInputs() const
    {
        std::vector<std::string> names;
        std::string input;
        for (const std::string& c : calls) {
            if (c.rfind("ESSetInputName(", 0) == 0)
                input = c.substr(c.find(',') + 1, c.size() - c.find(',') - 2);
            else if (c.rfind("ESPlay(", 0) == 0)
                names.push_back(input);
        }
        return names;
    }
};

} // namespace zarlo

extern "C" typedef zarlo::TFakeScript* (*TFakeScriptFn)();

#if defined(ZARLO_FAKE_DIR)
namespace zarlo::test {

// The fake module held loaded by a test, its script reset: the test's own
// load keeps the script alive across the engine's loads and unloads, so it
// is dropped only when the test ends (after the engine's player).
class TFakeModule {
public:
    TFakeModule() = default;
    ~TFakeModule()
    {
        if (FLib)
            dlclose(FLib);
    }
    TFakeModule(const TFakeModule&) = delete;
    TFakeModule& operator=(const TFakeModule&) = delete;

    // The built fake module, or its copy without ESEQ
    // ("fake_module_noeq.esp"), with the optional entry points
    // ("fake_module_queue.esp"), or the one built for contract version 2.0
    // ("fake_module_v2.esp"), or a file in that folder that is not there.
    static std::string Built(const std::string& name = "fake_module.esp")
    {
        return std::string(ZARLO_FAKE_DIR) + "/" + name;
    }

    // Loads the module file at path (the built one when empty) and resets
    // its script; false with the loader's text in Error() when it fails.
    bool Load(const std::string& path = {})
    {
        FPath = path.empty() ? Built() : path;
        FLib = dlopen(FPath.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!FLib) {
            const char* why = dlerror();
            FError = why ? why : "dlopen failed";
            return false;
        }
        auto fn = reinterpret_cast<TFakeScriptFn>(dlsym(FLib, "FakeScript"));
        if (!fn) {
            FError = "no FakeScript in " + FPath;
            return false;
        }
        FScript = fn();
        FScript->Reset();
        return true;
    }
    // Copies the built module (of that name, see Built) to file (a
    // program's folder's elamp.esp) and loads it from there.
    bool Install(const std::string& file, const std::string& built = "fake_module.esp")
    {
        std::error_code ec;
        if (!std::filesystem::copy_file(Built(built), file, std::filesystem::copy_options::overwrite_existing, ec)) {
            FError = "cannot copy the fake module to " + file + ": " + ec.message();
            return false;
        }
        return Load(file);
    }

    TFakeScript& Script() { return *FScript; }
    const std::string& Path() const { return FPath; }
    const std::string& Error() const { return FError; }

private:
    void* FLib = nullptr;
    TFakeScript* FScript = nullptr;
    std::string FPath, FError;
};

} // namespace zarlo::test
#endif
