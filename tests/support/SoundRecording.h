// Recording what the test sound server plays: parec on the null sink's
// monitor writes raw 44100 Hz stereo 16-bit samples to a file.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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
// silence once its stream runs. Stop() ends the recording.
class TRecording {
public:
    TRecording(const std::string& monitor, const std::string& rawFile, long readyBytes = 4096)
    {
        FPid = ::fork();
        if (FPid == 0) {
            FILE* out = std::fopen(rawFile.c_str(), "wb");
            if (!out)
                ::_exit(126);
            ::dup2(fileno(out), 1);
            ::execlp("parec", "parec", "--latency-msec=20", "-d", monitor.c_str(), "--format=s16le", "--rate=44100",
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

} // namespace zarlo::test
