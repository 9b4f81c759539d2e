// How long the owner's thread waits for each command while the decoder
// module plays a real MP3 file to the sound server, and how far the position
// the module reports runs ahead of what the sound server has played.
//
//  1. Run-ahead: while the song plays from its start, a short-latency
//     recording of the sink's monitor is read with a time stamp per chunk;
//     the reported position is compared with the length of song recorded by
//     that moment (the recording's own latency, about 20 ms, counts as
//     run-ahead here).
//  0. A song of another format chosen while one plays, and unloading the
//     module while it plays, timed with the sink at its own pace.
//  2. Commands: Pause, Resume, seek, volume, Stop and CloseInput, each given
//     at random moments of playing (a random wait of 20..150 ms before each),
//     timed on the calling thread; median and worst per command.
//
// Needs PULSE_SERVER (e.g. under scripts/sound-server.sh), parec, sox and
// lame. Usage: bench_decoder_commands [tries per command, default 60]
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "decoder/RunProgram.h"
#include "player/PlayerEngine.h"

using namespace zarlo;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// parec on the sink's monitor, read on a thread: the number of frames
// recorded since the first one that is not silent, with the time each chunk
// arrived.
class TRecorder {
public:
    bool Start(const std::string& monitor)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return false;
        FPid = ::fork();
        if (FPid < 0)
            return false;
        if (FPid == 0) {
            ::dup2(fds[1], 1);
            ::close(fds[0]);
            ::close(fds[1]);
            ::execlp("parec", "parec", "--latency-msec=20", "-d", monitor.c_str(), "--format=s16le", "--rate=44100",
                     "--channels=2", "--raw", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        FFd = fds[0];
        FThread = std::thread([this] { Read(); });
        return true;
    }
    void Stop()
    {
        if (FPid > 0) {
            ::kill(FPid, SIGTERM);
            ::waitpid(FPid, nullptr, 0);
        }
        if (FThread.joinable())
            FThread.join();
        if (FFd >= 0)
            ::close(FFd);
    }
    // Forgets what was heard: the next sound counts from frame 0.
    void Rearm()
    {
        std::lock_guard<std::mutex> g(FLock);
        FOnset = false;
        FHeard = 0;
        FStamps.clear();
    }
    // Frames heard since the onset, as known at time t (-1 before the onset).
    long HeardAt(Clock::time_point t)
    {
        std::lock_guard<std::mutex> g(FLock);
        long heard = -1;
        for (const auto& [when, frames] : FStamps) {
            if (when > t)
                break;
            heard = frames;
        }
        return heard;
    }

private:
    void Read()
    {
        std::vector<std::int16_t> buf(4410 * 2);
        size_t carry = 0; // bytes of an incomplete frame
        for (;;) {
            const ssize_t n = ::read(FFd, reinterpret_cast<char*>(buf.data()) + carry, buf.size() * 2 - carry);
            if (n <= 0)
                return;
            const auto now = Clock::now();
            const size_t bytes = carry + size_t(n), frames = bytes / 4;
            std::lock_guard<std::mutex> g(FLock);
            for (size_t f = 0; f < frames; ++f) {
                if (!FOnset && (buf[f * 2] != 0 || buf[f * 2 + 1] != 0))
                    FOnset = true;
                if (FOnset)
                    ++FHeard;
            }
            if (FOnset)
                FStamps.emplace_back(now, FHeard);
            carry = bytes - frames * 4;
            std::memmove(buf.data(), reinterpret_cast<char*>(buf.data()) + frames * 4, carry);
        }
    }
    pid_t FPid = -1;
    int FFd = -1;
    std::thread FThread;
    std::mutex FLock;
    bool FOnset = false;
    long FHeard = 0;
    std::vector<std::pair<Clock::time_point, long>> FStamps;
};

} // namespace

int main(int argc, char** argv)
{
    const int tries = argc > 1 ? std::max(10, std::atoi(argv[1])) : 60;
    const char* server = std::getenv("PULSE_SERVER");
    if (!server || !*server) {
        std::printf("skipped: PULSE_SERVER is not set (run under scripts/sound-server.sh)\n");
        return 0;
    }
    char tmpl[] = "/tmp/zarlo-cmdbench-XXXXXX";
    if (!::mkdtemp(tmpl))
        return 1;
    const std::string dir = tmpl;
    const int songSeconds = 60;
    if (dectest::RunProgram({"bash", std::string(ZARLO_TEST_DATA) + "/decoder/make-fixtures.sh", dir,
                             std::to_string(songSeconds)}) != 0) {
        std::printf("skipped: sox and lame are needed to make the song\n");
        return 0;
    }
    // 0. A song of another format chosen while one plays, and the module
    //    unloaded while it plays (the window closing), before any recording
    //    brings the null sink to real-time pace.
    {
        const std::string data = std::string(ZARLO_TEST_DATA) + "/decoder/";
        auto* q = new TElPlayer;
        q->PathToDLL = std::string(ZARLO_BIN_DIR) + "/elamp.esp";
        q->LoadModule();
        q->SetOutputMode(TElSOutputMode::omMMSystem);
        q->SetBuffersCount(4);
        q->SetBufferSize(16000);
        auto start = [&](const std::string& song) {
            if (q->PlayerMode() != 0)
                q->CloseInput();
            q->SetInputName(song);
            q->OpenInput();
            q->InitStream();
            q->Play();
        };
        start(data + "tone2s.mp3");
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        auto a = Clock::now();
        start(data + "mono1s.mp3");
        const double change = Ms(a, Clock::now());
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        a = Clock::now();
        delete q;
        std::printf(
            "22050 Hz mono chosen while 44100 Hz stereo plays: started in %.1f ms; unloading while it "
            "plays: %.1f ms\n",
            change, Ms(a, Clock::now()));
    }

    const char* sinkEnv = std::getenv("ZARLO_SOUND_SINK");
    TRecorder rec;
    if (!rec.Start(std::string(sinkEnv && *sinkEnv ? sinkEnv : "zsink") + ".monitor")) {
        std::printf("parec could not be started\n");
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    TElPlayer p;
    p.PathToDLL = std::string(ZARLO_BIN_DIR) + "/elamp.esp";
    p.LoadModule();
    p.SetOutputMode(TElSOutputMode::omMMSystem);
    p.SetInputName(dir + "/long.mp3");
    p.SetBuffersCount(4);
    p.SetBufferSize(16000);
    p.OpenInput();
    p.InitStream();

    // 1. Run-ahead of the reported position over the first 4 s.
    rec.Rearm();
    p.Play();
    std::vector<double> ahead;
    for (int i = 0; i < 40; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const int pos = p.Position();
        const auto now = Clock::now();
        const long heard = rec.HeardAt(now);
        if (heard > 0 && i >= 10) // past the start of the stream
            ahead.push_back(pos - heard * 1000.0 / 44100.0);
    }
    std::sort(ahead.begin(), ahead.end());
    if (ahead.empty())
        std::printf("run-ahead: nothing was recorded\n");
    else
        std::printf(
            "reported position ahead of the recording: median %.0f ms, least %.0f ms, most %.0f ms (%zu "
            "samples)\n",
            ahead[ahead.size() / 2], ahead.front(), ahead.back(), ahead.size());

    // 2. Commands at random moments.
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> wait(20, 150);
    std::uniform_int_distribution<int> seekTo(0, (songSeconds - 10) * 1000);
    std::uniform_int_distribution<int> volume(20000, 65535);
    std::map<std::string, std::vector<double>> times;
    auto timed = [&](const char* name, const std::function<void()>& f) {
        std::this_thread::sleep_for(std::chrono::milliseconds(wait(rng)));
        const auto a = Clock::now();
        f();
        times[name].push_back(Ms(a, Clock::now()));
    };
    auto playing = [&] {
        if (p.PlayerMode() != 4) {
            p.InitStream();
            p.Play();
        }
    };
    for (int i = 0; i < tries; ++i) {
        playing();
        timed("Pause", [&] { p.Pause(); });
        timed("Resume", [&] { p.Resume(); });
        timed("seek", [&] { p.SetPosition(seekTo(rng)); });
        timed("volume", [&] { p.SetVolumeLeft(static_cast<std::uint16_t>(volume(rng))); });
        timed("Stop", [&] { p.Stop(); });
        p.InitStream();
        timed("Play", [&] { p.Play(); });
        timed("CloseInput", [&] { p.CloseInput(); });
        p.OpenInput();
        p.InitStream();
        p.Play();
    }
    p.CloseInput();
    p.UnloadModule();
    rec.Stop();

    std::printf("blocking time of each command while playing to the sound server, %d tries each:\n", tries);
    std::printf("  %-11s %9s %9s\n", "command", "median", "worst");
    for (const char* name : {"Pause", "Resume", "seek", "volume", "Stop", "CloseInput", "Play"}) {
        auto& v = times[name];
        std::sort(v.begin(), v.end());
        std::printf("  %-11s %6.2f ms %6.2f ms\n", name, v[v.size() / 2], v.back());
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
