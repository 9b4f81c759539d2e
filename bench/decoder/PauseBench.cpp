// Pause as heard: the decoder module plays a sweep to the sound server's
// null sink while a recording stream of its monitor keeps, for every chunk,
// the moment its last frame passed the sink (the read time less the
// recording stream's own latency, as the server reports it). The song is
// paused 50 times at random moments and resumed after a random rest.
// From the recording:
//  - Pause to silence: from the Pause call to the first frame of the
//    silence that follows it before Resume (median, worst), and how many
//    pauses the sound played through;
//  - samples lost or repeated at Resume: each stretch of sound between
//    silences is found in the song's own decode (sample for sample: the
//    null sink does not resample); the next stretch should start where the
//    one before ended;
//  - Resume to sound: a check of the clock (it cannot be below 0);
//  - position minus heard: the position the module reports while paused
//    against the song's frame at which the sound stopped.
//
// Needs PULSE_SERVER (e.g. under scripts/sound-server.sh), sox and lame.
// The null sink mixes ahead by about the pacing recording's latency, and
// its monitor keeps what it mixed ahead even where a pause takes it back:
// the frames lost or repeated at Resume carry that much of its noise
// (a second argument of 1-5 ms shows it shrink).
// Usage: bench_decoder_pause [pauses, default 50] [pacing latency ms, default 20]
#include <pulse/simple.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

constexpr int kRate = 44100;

double NowMs() { return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count(); }

// Records the monitor on a thread: the frames, and for each chunk the
// moment (ms, steady clock) its last frame was played.
class TMonitorRecording {
public:
    bool Start(const std::string& monitor)
    {
        pa_sample_spec sampleFormat{PA_SAMPLE_S16LE, kRate, 2};
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.fragsize = 441 * 4; // 10 ms
        int err = 0;
        FStream = pa_simple_new(nullptr, "zarlo-bench", PA_STREAM_RECORD, monitor.c_str(), "bench", &sampleFormat, nullptr,
                                &attr, &err);
        if (!FStream)
            return false;
        FThread = std::thread([this] { Read(); });
        return true;
    }
    void Stop()
    {
        FStop = true;
        if (FThread.joinable())
            FThread.join();
        if (FStream)
            pa_simple_free(FStream);
        FStream = nullptr;
    }
    // The moment frame f was played, from the stamps of the chunks that
    // follow it within 300 ms (least delay: the estimate with the least
    // scheduling noise). Local, not one offset for the whole recording: the
    // null sink stalls for a while when a stream connects, and the monitor
    // then records nothing, so the offset of frames to time steps there.
    double TimeOf(long f) const
    {
        auto it = std::lower_bound(FStamps.begin(), FStamps.end(), f,
                                   [](const std::pair<long, double>& st, long v) { return st.first < v; });
        if (it == FStamps.end() && !FStamps.empty())
            --it;
        double best = 1e300;
        for (int i = 0; i < 30 && it != FStamps.end(); ++i, ++it)
            best = std::min(best, it->second - double(it->first) * 1000.0 / kRate);
        return best + double(f) * 1000.0 / kRate;
    }
    std::vector<std::int16_t> FSamples;
    std::vector<std::pair<long, double>> FStamps;

private:
    void Read()
    {
        std::vector<std::int16_t> buf(441 * 2);
        while (!FStop) {
            int err = 0;
            if (pa_simple_read(FStream, buf.data(), buf.size() * 2, &err) < 0)
                return;
            const double now = NowMs();
            const pa_usec_t latency = pa_simple_get_latency(FStream, &err);
            FSamples.insert(FSamples.end(), buf.begin(), buf.end());
            FStamps.emplace_back(long(FSamples.size() / 2), now - double(latency) / 1000.0);
        }
    }
    pa_simple* FStream = nullptr;
    std::thread FThread;
    std::atomic<bool> FStop{false};
};

bool Silent(const std::vector<std::int16_t>& s, long f) { return s[f * 2] == 0 && s[f * 2 + 1] == 0; }

// The song frame where the recording's frames [at, at + 64) are found,
// searched near `near`; -1 when not found.
long FindInSong(const std::vector<std::int16_t>& song, const std::vector<std::int16_t>& rec, long at, long near)
{
    const long n = 64, songFrames = long(song.size() / 2);
    long best = -1;
    double bestErr = 1e300;
    for (long o = std::max(0L, near - kRate); o < std::min(songFrames - n, near + kRate); ++o) {
        double e = 0;
        for (long i = 0; i < n && e < bestErr; ++i) {
            const double d0 = song[(o + i) * 2] - rec[(at + i) * 2], d1 = song[(o + i) * 2 + 1] - rec[(at + i) * 2 + 1];
            e += d0 * d0 + d1 * d1;
        }
        if (e < bestErr) {
            bestErr = e;
            best = o;
        }
    }
    return bestErr < 64.0 * 4 ? best : -1;
}

} // namespace

int main(int argc, char** argv)
{
    const int pauses = argc > 1 ? std::max(5, std::atoi(argv[1])) : 50;
    const std::string pacerLatency = "--latency-msec=" + std::string(argc > 2 ? argv[2] : "20");
    const char* server = std::getenv("PULSE_SERVER");
    if (!server || !*server) {
        std::printf("skipped: PULSE_SERVER is not set (run under scripts/sound-server.sh)\n");
        return 0;
    }
    char tmpl[] = "/tmp/zarlo-pausebench-XXXXXX";
    if (!::mkdtemp(tmpl))
        return 1;
    const std::string dir = tmpl;
    const int songSeconds = pauses / 2 + 12;
    if (dectest::RunProgram({"bash", std::string(ZARLO_TEST_DATA) + "/decoder/make-fixtures.sh", dir,
                             std::to_string(songSeconds)}) != 0) {
        std::printf("skipped: sox and lame are needed to make the song\n");
        return 0;
    }
    TElPlayer p;
    p.PathToDLL = std::string(ZARLO_BIN_DIR) + "/elamp.esp";
    p.LoadModule();
    p.SetInputName(dir + "/long.mp3");
    p.SetBuffersCount(4);
    p.SetBufferSize(16000);
    // The song's own decode, to find the recording in.
    p.SetOutputMode(TElSOutputMode::omFile);
    p.SetOutputName(dir + "/song.wav");
    p.OpenInput();
    p.InitStream();
    p.Play();
    while (p.PlayerMode() != esModeEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    p.CloseInput();
    std::vector<std::int16_t> song;
    {
        FILE* f = std::fopen((dir + "/song.wav").c_str(), "rb");
        if (!f)
            return 1;
        std::fseek(f, 44, SEEK_SET);
        std::int16_t b[4096];
        size_t n;
        while ((n = std::fread(b, 2, 4096, f)) > 0)
            song.insert(song.end(), b, b + n);
        std::fclose(f);
    }

    const char* sinkEnv = std::getenv("ZARLO_SOUND_SINK");
    TMonitorRecording rec;
    if (!rec.Start(std::string(sinkEnv && *sinkEnv ? sinkEnv : "zsink") + ".monitor")) {
        std::printf("the monitor could not be recorded\n");
        return 1;
    }
    // A short-latency recording keeps the null sink at real-time pace.
    const pid_t pacer = ::fork();
    if (pacer == 0) {
        std::FILE* null = std::fopen("/dev/null", "w");
        ::dup2(fileno(null), 1);
        ::execlp("parec", "parec", pacerLatency.c_str(), "-d",
                 (std::string(sinkEnv && *sinkEnv ? sinkEnv : "zsink") + ".monitor").c_str(), "--raw",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    p.SetOutputMode(TElSOutputMode::omMMSystem);
    p.OpenInput();
    p.InitStream();
    p.Play();
    // The sink reaches real-time pace within about 1.5 s of a stream's
    // connecting.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> run(150, 400), rest(60, 200);
    std::vector<double> pauseAt, resumeAt;
    std::vector<int> pausedPos;
    for (int i = 0; i < pauses && p.PlayerMode() == esModePlaying; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(run(rng)));
        pauseAt.push_back(NowMs());
        p.Pause();
        std::this_thread::sleep_for(std::chrono::milliseconds(rest(rng)));
        pausedPos.push_back(p.Position());
        resumeAt.push_back(NowMs());
        p.Resume();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    p.CloseInput();
    p.UnloadModule();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    rec.Stop();
    if (pacer > 0) {
        ::kill(pacer, SIGTERM);
        ::waitpid(pacer, nullptr, 0);
    }

    const auto& s = rec.FSamples;
    const long frames = long(s.size() / 2);
    std::vector<double> toSilence, toSound, posMinusHeard;
    std::vector<long> joins;
    long songAt = -1; // the song frame the sound before this pause reached
    int missed = 0;   // pauses the sound played through
    for (size_t i = 0; i < pauseAt.size(); ++i) {
        // The first run of 5 ms of silence after a point 30 ms before the
        // call (the clock estimate may be a little late).
        const double t = pauseAt[i];
        long f = 0;
        while (f < frames && rec.TimeOf(f) < t - 30)
            ++f;
        long quiet = -1;
        for (long run0 = -1; f < frames && rec.TimeOf(f) < resumeAt[i] + 50; ++f) {
            if (!Silent(s, f)) {
                run0 = -1;
                continue;
            }
            if (run0 < 0)
                run0 = f;
            if (f - run0 >= kRate / 200) {
                quiet = run0;
                break;
            }
        }
        if (quiet < 64) {
            ++missed;
            continue;
        }
        toSilence.push_back(rec.TimeOf(quiet) - t);
        // Where the sound stopped, in the song, and where it went on.
        const long before = FindInSong(song, s, quiet - 64, songAt < 0 ? long(pausedPos[i]) * kRate / 1000 : songAt);
        const long stopped = before < 0 ? -1 : before + 64;
        if (stopped >= 0)
            posMinusHeard.push_back(pausedPos[i] - stopped * 1000.0 / kRate);
        long on = quiet;
        while (on < frames && Silent(s, on))
            ++on;
        if (on < frames)
            toSound.push_back(rec.TimeOf(on) - resumeAt[i]);
        if (on + 64 < frames && stopped >= 0) {
            const long resumed = FindInSong(song, s, on, stopped);
            if (resumed >= 0)
                joins.push_back(resumed - stopped);
            songAt = resumed;
        }
    }
    auto report = [](const char* what, std::vector<double> v, const char* unit) {
        if (v.empty()) {
            std::printf("%s: no measurement\n", what);
            return;
        }
        std::sort(v.begin(), v.end());
        std::printf("%s: median %.1f %s, least %.1f, worst %.1f (%zu pauses)\n", what, v[v.size() / 2], unit, v.front(),
                    v.back(), v.size());
    };
    report("Pause to silence", toSilence, "ms");
    // No sound can come back before Resume is called: a figure below 0
    // here shows the recording's clock running early by that much.
    report("Resume to sound (clock check)", toSound, "ms");
    report("position minus heard while paused", posMinusHeard, "ms");
    std::vector<double> j(joins.begin(), joins.end());
    report("frames lost (+) or repeated (-) at Resume", j, "frames");
    if (missed)
        std::printf("%d of %zu pauses brought no silence of 5 ms before Resume: the sound played through them\n",
                    missed, pauseAt.size());
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
