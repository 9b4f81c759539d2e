// The script and call log of the fake decoder module the engine tests load.
// The tests reach it through the exported FakeScript().
#pragma once

#include <map>
#include <string>
#include <vector>

#include "player/ElSEntryPoints.h"

namespace zarlo {

struct TFakeScript {
    // Result of each entry point by name; missing names give 1 (success,
    // decoder handle 1). ESLastError's result is the scripted
    // failure code (esErr..., ElSEntryPoints.h).
    std::map<std::string, long long> results;
    // What ESGetVolume writes, and the flag ESCanSetVolume / ESHasEQ write.
    std::uint32_t volume = 0;
    std::map<std::string, ESByteBool> flags;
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
};

} // namespace zarlo

extern "C" typedef zarlo::TFakeScript* (*TFakeScriptFn)();
