// Helpers of the decoder module's tests: a loaded player, waiting for a
// mode, running a program with an argument list, reading WAV data.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "decoder/RunProgram.h"
#include "player/PlayerEngine.h"
#include "support/SoundRecording.h"
#include "support/TestSupport.h"

namespace zarlo::dectest {

inline std::string Fixture(const char* name) { return std::string(ZARLO_TEST_DATA) + "/decoder/" + name; }
inline std::string ModulePath() { return std::string(ZARLO_BIN_DIR) + "/elamp.esp"; }

// The shared folder and file helpers.
using test::ReadBytes;
using test::TBytes;
using test::TRecording;
using test::TTempDir;
using test::WriteBytes;

// True when an executable of that name is on the PATH.
inline bool HaveProgram(const char* name)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string file = dirs.substr(start, end - start) + "/" + name;
        if (end > start && ::access(file.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

struct TWav {
    int channels = 0, rate = 0, bits = 0;
    bool isFloat = false;
    std::vector<std::int16_t> samples;
    std::vector<float> floats; // a floating-point file's samples as written
};

// The format and 16-bit samples of a RIFF WAV file (of a 32-bit float one:
// full scale 1.0 as 32768, rounded, held to 16 bits; floats holds them as
// written); false when it has none.
inline bool ReadWav(const std::string& path, TWav& wav)
{
    const auto b = ReadBytes<TBytes>(path);
    auto u32 = [&](size_t o) {
        return std::uint32_t(b[o]) | std::uint32_t(b[o + 1]) << 8 | std::uint32_t(b[o + 2]) << 16 |
               std::uint32_t(b[o + 3]) << 24;
    };
    auto u16 = [&](size_t o) { return std::uint16_t(b[o] | b[o + 1] << 8); };
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return false;
    size_t o = 12;
    bool haveFmt = false;
    while (o + 8 <= b.size()) {
        const std::uint32_t len = u32(o + 4);
        const size_t body = o + 8;
        if (std::memcmp(b.data() + o, "fmt ", 4) == 0 && body + 16 <= b.size()) {
            wav.channels = u16(body + 2);
            wav.rate = static_cast<int>(u32(body + 4));
            wav.bits = u16(body + 14);
            const std::uint16_t tag = u16(body);
            wav.isFloat = tag == 3 || (tag == 0xFFFE && len >= 26 && body + 26 <= b.size() && u16(body + 24) == 3);
            haveFmt = true;
        } else if (std::memcmp(b.data() + o, "data", 4) == 0) {
            const size_t bytes = std::min<size_t>(len, b.size() - body);
            if (wav.isFloat && wav.bits == 32) {
                wav.floats.resize(bytes / 4);
                if (!wav.floats.empty())
                    std::memcpy(wav.floats.data(), b.data() + body, wav.floats.size() * 4);
                for (float f : wav.floats)
                    wav.samples.push_back(
                        static_cast<std::int16_t>(std::lrint(std::min(32767.0f, std::max(-32768.0f, f * 32768.0f)))));
                return haveFmt;
            }
            const size_t n = bytes / 2;
            wav.samples.resize(n);
            if (n > 0) // an empty data chunk: nothing to copy (and no buffer)
                std::memcpy(wav.samples.data(), b.data() + body, n * 2);
            return haveFmt;
        }
        o = body + len + (len & 1);
    }
    return false;
}

// Polls the player's mode until it is `mode`; false after the timeout.
inline bool WaitForMode(TElPlayer& p, int mode, int timeoutMs = 10000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (p.PlayerMode() == mode)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return p.PlayerMode() == mode;
}

// The sound server's null sink for the real-sound tests: the name of its
// monitor, or empty (with the reason in why) when there is no server or no
// parec.
inline std::string SoundMonitor(std::string& why)
{
    const char* server = std::getenv("PULSE_SERVER");
    if (!server || !*server) {
        why = "PULSE_SERVER is not set: run under scripts/test.sh for the real-sound tests";
        return "";
    }
    if (!HaveProgram("parec")) {
        why = "parec is not installed";
        return "";
    }
    return test::SinkMonitor();
}

// For the tests that make their songs with sox and lame and record them:
// empty when all is there (the monitor set), else why not.
inline std::string WhyNoRecordedSongs(std::string& monitor)
{
    std::string why;
    monitor = SoundMonitor(why);
    if (monitor.empty())
        return why;
    if (!HaveProgram("sox") || !HaveProgram("lame"))
        return "sox and lame make the songs";
    return {};
}

// The samples of a raw 16-bit recording.
inline std::vector<std::int16_t> ReadRaw(const std::string& path)
{
    const auto bytes = ReadBytes<TBytes>(path);
    std::vector<std::int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    return s;
}

// A manager whose player has the real module loaded.
class TLoadedPlayer {
public:
    TLoadedPlayer()
    {
        P->PathToDLL = ModulePath();
        P->LoadModule();
    }
    TElPlayer Player;
    TElPlayer* P = &Player;
};

} // namespace zarlo::dectest
