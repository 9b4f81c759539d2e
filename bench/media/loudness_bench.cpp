// How fast the loudness meter measures, as times real time on one core: 60 s
// of pink noise as MP3 (192 kbit/s) and FLAC, decoded by the module's
// sources and measured with libebur128 (integrated loudness and true peak).
//
//   taskset -c 0 build/bench/loudness_bench
#include "decoder/RunProgram.h"
#include "media/LoudnessMeter.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

using namespace zarlo;

int main()
{
    const std::string dir = std::filesystem::temp_directory_path() / "zarlo-loudness-bench";
    std::filesystem::create_directories(dir);
    const std::string wav = dir + "/noise.wav", mp3 = dir + "/noise.mp3", flac = dir + "/noise.flac";
    constexpr double Seconds = 60;
    if (dectest::RunProgram({"sox", "-n", "-r", "44100", "-b", "16", "-c", "2", wav, "synth", "60", "pinknoise", "gain",
                             "-n", "-10"}) != 0 ||
        dectest::RunProgram({"lame", "--quiet", "-b", "192", wav, mp3}) != 0 ||
        dectest::RunProgram({"flac", "-s", "-f", "-o", flac, wav}) != 0) {
        std::fprintf(stderr, "sox, lame and flac make the songs\n");
        return 1;
    }
    for (const std::string& song : {mp3, flac}) {
        double best = 1e9;
        for (int round = 0; round < 3; ++round) {
            const auto start = std::chrono::steady_clock::now();
            const auto l = MeasureSong(song);
            const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (!l)
                return 1;
            best = std::min(best, took);
        }
        std::printf("%-5s %5.1f s of sound in %.3f s: %.0fx real time\n",
                    std::filesystem::path(song).extension().c_str() + 1, Seconds, best, Seconds / best);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
