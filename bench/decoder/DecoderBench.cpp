// Decoder module figures:
//  1. decoding a song to the callback output without pacing (open, scan and
//     decode, through the engine) against `mpg123 -t` on the same file, in
//     one run, best of several rounds each;
//  2. CPU use of the whole process while the song plays at normal pace to
//     the sound server (needs PULSE_SERVER, e.g. under scripts/sound-server.sh).
// Usage: bench_decoder [seconds of the generated song, default 120]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "DecodeTiming.h"
#include "player/PlayerEngine.h"
#include "decoder/RunProgram.h"

using namespace zarlo;
using namespace zarlo::bench;

namespace {

using dectest::RunProgram;

} // namespace

int main(int argc, char** argv)
{
    // Text that is not a number reads as 0 and is raised to 5, as is an argument of 2; 90 stays
    // 90.
    const int seconds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 120;
    // mkdtemp writes the directory's name over the X's, so this must be a writable array, not a
    // pointer to a literal.
    char tmpl[] = "/tmp/zarlo-bench-XXXXXX";
    if (!::mkdtemp(tmpl))
        return 1;
    const std::string dir = tmpl;
    const std::string song = dir + "/long.mp3";
    // A missing tool ends the run with status 0, so a machine without it reports a skip instead of
    // a failure.
    if (RunProgram(
            {"bash", std::string(ZARLO_TEST_DATA) + "/decoder/make-fixtures.sh", dir, std::to_string(seconds)}) != 0) {
        std::printf("skipped: sox and lame are needed to make the %d s song\n", seconds);
        return 0;
    }

    TElPlayer p;
    p.PathToDLL = std::string(ZARLO_BIN_DIR) + "/elamp.esp";
    p.LoadModule();
    std::atomic<long> bytes{0};
    // Adds up the sizes and drops the samples, so no sound device or file write enters the timing.
    p.OnOutput = [&](TElPlayer&, const void*, int, int, int, int size, bool&) { bytes += size; };
    p.OnOutputInit = [](TElPlayer&, bool&) {};
    p.OnOutputDone = [](TElPlayer&, bool&) {};
    p.SetBuffersCount(4);
    p.SetBufferSize(16000);
    p.SetInputName(song);

    const int rounds = 9;
    // Start values far above a real round, so the first round replaces them. Each minimum is kept
    // on its own and may come from a different round than the others.
    double bestModule = 1e9, bestDecode = 1e9, bestCli = 1e9, bestOpen = 1e9, cpuModule = 1e9, cpuCli = 1e9;
    for (int r = 0; r < rounds; ++r) {
        // Alternate the two so that neither gets the quieter moments.
        p.SetOutputMode(TElSOutputMode::omCallback);
        // Reset in each round, so the total printed after the loop is one decode of the song, not
        // the sum of nine.
        bytes = 0;
        const double cpuA = CpuSeconds();
        const auto a = Clock::now();
        p.OpenInput();
        bestOpen = std::min(bestOpen, Seconds(a, Clock::now()));
        p.InitStream();
        // The clock d starts after InitStream, whose time therefore counts in bestModule but in
        // neither bestOpen nor bestDecode. Those two need not add up to bestModule.
        const auto d = Clock::now();
        p.Play();
        if (!WaitEnded(p, 120)) {
            std::printf("the module did not finish\n");
            return 1;
        }
        bestDecode = std::min(bestDecode, Seconds(d, Clock::now()));
        bestModule = std::min(bestModule, Seconds(a, Clock::now()));
        cpuModule = std::min(cpuModule, CpuSeconds() - cpuA);
        p.CloseInput();

        // The children's figure is a running total over the children already waited for, the
        // song's encoding included, so only the difference across this run belongs to mpg123.
        const double cpuC = CpuSeconds(RUSAGE_CHILDREN);
        const auto c = Clock::now();
        if (RunProgram({"mpg123", "-q", "-t", song}) != 0) {
            std::printf("mpg123 -t failed or is not installed\n");
            return 1;
        }
        // Includes starting the mpg123 process, while the module was loaded once before the loop.
        bestCli = std::min(bestCli, Seconds(c, Clock::now()));
        cpuCli = std::min(cpuCli, CpuSeconds(RUSAGE_CHILDREN) - cpuC);
    }
    std::printf("song: %d s, 44100 Hz stereo, 192 kbit/s (%ld bytes of samples)\n", seconds, bytes.load());
    std::printf("module to callback output, unpaced: %.3f s (%.0fx real time)\n", bestModule, seconds / bestModule);
    std::printf("  of which opening (with the length scan): %.3f s\n", bestOpen);
    std::printf("  decoding alone (Play to the end):       %.3f s\n", bestDecode);
    std::printf("mpg123 -t:                          %.3f s (%.0fx real time)\n", bestCli, seconds / bestCli);
    // The tool's time over the module's, so above 1 the module is faster: 0.60 s against 0.50 s
    // gives 1.20.
    std::printf(
        "speed of the module relative to mpg123 -t: %.2f by wall time, open + decode (best of %d rounds each)\n",
        bestCli / bestModule, rounds);
    std::printf("speed of the module's decoding relative to mpg123 -t (whole run): %.2f by wall time\n",
                bestCli / bestDecode);
    std::printf("CPU time: module %.3f s (whole process), mpg123 -t %.3f s; relative speed by CPU time %.2f\n",
                cpuModule, cpuCli, cpuCli / cpuModule);

    // CPU use while playing at normal pace.
    const char* server = std::getenv("PULSE_SERVER");
    if (!server || !*server) {
        std::printf("CPU while playing: skipped, PULSE_SERVER is not set\n");
    } else {
        const int playSeconds = std::min(seconds, 6);
        // The module, the song's name and the buffer settings carry over from the rounds above;
        // only the output changes.
        p.SetOutputMode(TElSOutputMode::omMMSystem);
        p.OpenInput();
        p.InitStream();
        p.Play();
        std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // past the device's start
        const double cpu0 = CpuSeconds();
        const auto w0 = Clock::now();
        const int pos0 = p.Position();
        std::this_thread::sleep_for(std::chrono::seconds(playSeconds));
        const double cpu = CpuSeconds() - cpu0;
        const double wall = Seconds(w0, Clock::now());
        const int pos1 = p.Position();
        p.Stop();
        p.CloseInput();
        // 0.09 s of CPU over 6.0 s of wall time prints 1.50%. Positions are in milliseconds, and
        // song time close to the wall time shows that playback kept its pace.
        std::printf(
            "CPU while playing at normal pace: %.2f%% of one core over %.1f s (%.3f s CPU; %.2f s of song played)\n",
            100.0 * cpu / wall, wall, cpu, (pos1 - pos0) / 1000.0);
    }
    p.UnloadModule();
    std::error_code ec;
    // With the error code passed, a failed removal neither throws nor changes the exit status.
    std::filesystem::remove_all(dir, ec);
    return 0;
}
