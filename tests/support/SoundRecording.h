// Recording what the test sound server plays: parec on the null sink's
// monitor writes raw 44100 Hz stereo 16-bit samples to a file.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zarlo::test {

// The monitor of the test sink (ZARLO_SOUND_SINK, default "zsink").
inline std::string SinkMonitor()
{
    const char* sink = std::getenv("ZARLO_SOUND_SINK");
    return std::string(sink && *sink ? sink : "zsink") + ".monitor";
}

// Records a monitor to a raw file while it lives; its short latency also
// brings the null sink to real-time pace. The constructor waits (up to 5 s)
// until readyBytes have come in, then 200 ms more: the recorder writes
// silence once its stream runs. Stop() ends the recording. The null sink
// mixes ahead by about the recording's latency, and what it mixed ahead
// reaches the recording even when a paused stream takes it back: a
// recording that looks at a pause closely asks for a shorter latency.
class TRecording {
public:
    TRecording(const std::string& monitor, const std::string& rawFile, long readyBytes = 4096, int latencyMs = 20)
    {
        const std::string latency = "--latency-msec=" + std::to_string(latencyMs);
        FPid = ::fork();
        if (FPid == 0) {
            FILE* out = std::fopen(rawFile.c_str(), "wb");
            if (!out)
                ::_exit(126);
            ::dup2(fileno(out), 1);
            ::execlp("parec", "parec", latency.c_str(), "-d", monitor.c_str(), "--format=s16le", "--rate=44100",
                     "--channels=2", "--raw", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        struct stat st {};
        while (FPid > 0 && std::chrono::steady_clock::now() < end &&
               (::stat(rawFile.c_str(), &st) != 0 || st.st_size < readyBytes))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        FReady = FPid > 0 && ::stat(rawFile.c_str(), &st) == 0 && st.st_size >= readyBytes;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ~TRecording() { Stop(); }
    TRecording(const TRecording&) = delete;
    TRecording& operator=(const TRecording&) = delete;
    bool Started() const { return FPid > 0; }
    // The recording had readyBytes when the constructor returned.
    bool Ready() const { return FReady; }
    void Stop()
    {
        if (FPid > 0) {
            ::kill(FPid, SIGTERM);
            ::waitpid(FPid, nullptr, 0);
        }
        FPid = -1;
    }

private:
    pid_t FPid = -1;
    bool FReady = false;
};

// Zero crossings per second of the left channel of 44.1 kHz stereo in
// [from, to).
inline double Frequency(const std::vector<std::int16_t>& s, size_t from, size_t to)
{
    int crossings = 0;
    for (size_t f = from + 1; f < to; ++f)
        if ((s[(f - 1) * 2] < 0) != (s[f * 2] < 0))
            ++crossings;
    return crossings / 2.0 / (double(to - from) / 44100.0);
}

// A recording (raw 44100 Hz stereo 16-bit) told 100 ms a letter: '.' for
// silence, the letter of the tone heard (its frequency within 3.5 %), '?'
// for anything else.
inline std::string HeardTones(const std::string& rawFile, const std::vector<std::pair<double, char>>& tones)
{
    std::ifstream in(rawFile, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    const size_t window = 4410;
    std::string heard;
    for (size_t f = 0; f + window <= s.size() / 2; f += window) {
        int loudest = 0;
        for (size_t i = f; i < f + window; ++i)
            loudest = std::max(loudest, std::abs(int(s[i * 2])));
        const double hz = Frequency(s, f, f + window);
        char letter = loudest < 200 ? '.' : '?';
        for (const auto& [toneHz, toneLetter] : tones)
            if (loudest >= 200 && std::abs(hz - toneHz) < toneHz * 0.035)
                letter = toneLetter;
        heard += letter;
    }
    return heard;
}

} // namespace zarlo::test
