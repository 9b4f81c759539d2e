// Decoding each format through the module against the format's reference
// decoder on the same file, in one run: a generated signal (a sweep over a
// noise burst, by sox) encoded by each format's encoder, then decoded to
// the callback output without pacing (open and decode, through the engine)
// and by the reference tool to nothing (MP3: mpg123 -t), best of several rounds each,
// alternating. With PULSE_SERVER set, also the CPU of playing a 24-bit
// 96 kHz FLAC file at normal pace to the sound server.
// Usage: bench_decoder_formats [seconds of the signal, default 60]
#include <sys/resource.h>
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

#include "decoder/RunProgram.h"
#include "DecodeTiming.h"
#include "player/PlayerEngine.h"

using namespace zarlo;
using namespace zarlo::bench;

namespace {

using dectest::RunProgram;

struct TFormat {
    const char* Name;
    const char* File;
    std::vector<std::string> Encode;    // IN and OUT stand for the files
    std::vector<std::string> Reference; // FILE stands for the encoded file
};

std::vector<std::string> With(std::vector<std::string> args, const std::string& in, const std::string& out)
{
    for (auto& a : args)
        a = a == "IN" ? in : a == "OUT" || a == "FILE" ? out : a;
    return args;
}

// The module's open and decode of a file to the callback output; seconds.
double ModuleDecode(TElPlayer& p, const std::string& file)
{
    p.SetInputName(file);
    const auto a = Clock::now();
    p.OpenInput();
    p.InitStream();
    p.Play();
    if (!WaitEnded(p, 300))
        return -1;
    const double s = Seconds(a, Clock::now());
    p.CloseInput();
    return s;
}

void PlayingCpu(TElPlayer& p, const std::string& dir, const std::string& signal)
{
    const std::string hires = dir + "/hires.flac", hiresWav = dir + "/hires.wav";
    if (RunProgram({"sox", signal, "-r", "96000", "-b", "24", hiresWav}) != 0 ||
        RunProgram({"flac", "-s", "-f", "-o", hires, hiresWav}) != 0) {
        std::printf("CPU while playing: skipped, sox or flac failed\n");
        return;
    }
    p.SetOutputMode(TElSOutputMode::omMMSystem);
    p.SetInputName(hires);
    p.OpenInput();
    p.InitStream();
    p.Play();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // past the device's start
    const double cpu0 = CpuSeconds();
    const auto w0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(6));
    const double cpu = CpuSeconds() - cpu0, wall = Seconds(w0, Clock::now());
    p.Stop();
    p.CloseInput();
    std::printf("CPU while playing 24-bit 96 kHz FLAC at normal pace: %.2f%% of one core over %.1f s\n",
                100.0 * cpu / wall, wall);
}

} // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 60;
    char tmpl[] = "/tmp/zarlo-bench-XXXXXX";
    if (!::mkdtemp(tmpl))
        return 1;
    const std::string dir = tmpl, signal = dir + "/signal.wav";
    const std::string len = std::to_string(seconds);
    if (RunProgram({"sox",  "-n",       "-r",         "44100", "-b", "16",   "-c",  "2",   signal, "synth", len,
                    "sine", "200-4000", "whitenoise", "synth", len,  "sine", "mix", "300", "vol",  "0.5"}) != 0) {
        std::printf("skipped: sox is needed to make the signal\n");
        return 0;
    }
    const std::vector<TFormat> formats = {
        {"FLAC", "s.flac", {"flac", "-s", "-f", "-o", "OUT", "IN"}, {"flac", "-s", "-d", "-c", "FILE"}},
        {"Ogg Vorbis", "s.ogg", {"oggenc", "-Q", "-o", "OUT", "IN"}, {"oggdec", "-Q", "-o", "/dev/null", "FILE"}},
        {"Opus", "s.opus", {"opusenc", "--quiet", "IN", "OUT"}, {"opusdec", "--quiet", "FILE", "/dev/null"}},
        {"WavPack", "s.wv", {"wavpack", "-q", "-y", "IN", "-o", "OUT"}, {"wvunpack", "-q", "-y", "FILE", "-o", "-"}},
        {"WAV", "s.wav", {"sox", "IN", "OUT"}, {"sox", "FILE", "-n"}},
        {"AAC in MP4",
         "s.m4a",
         {"ffmpeg", "-v", "quiet", "-y", "-i", "IN", "-c:a", "aac", "-b:a", "160k", "OUT"},
         {"ffmpeg", "-v", "quiet", "-i", "FILE", "-f", "null", "-"}},
        {"ALAC in MP4",
         "a.m4a",
         {"ffmpeg", "-v", "quiet", "-y", "-i", "IN", "-c:a", "alac", "OUT"},
         {"ffmpeg", "-v", "quiet", "-i", "FILE", "-f", "null", "-"}},
        // MP3: the module's open (its length scan) and decode together
        // against libmpg123's own tool decoding to nothing.
        {"MP3", "s.mp3", {"lame", "--quiet", "-b", "192", "IN", "OUT"}, {"mpg123", "-q", "-t", "FILE"}},
    };
    TElPlayer p;
    p.PathToDLL = std::string(ZARLO_BIN_DIR) + "/elamp.esp";
    p.LoadModule();
    std::atomic<long> bytes{0};
    p.OnOutput = [&](TElPlayer&, const void*, int, int, int, int size, bool&) { bytes += size; };
    p.OnOutputInit = [](TElPlayer&, bool&) {};
    p.OnOutputDone = [](TElPlayer&, bool&) {};
    p.SetBuffersCount(4);
    p.SetBufferSize(16000);
    std::printf("signal: %d s, 44100 Hz stereo 16 bit; best of 5 rounds each, alternating\n", seconds);
    for (const TFormat& f : formats) {
        const std::string file = dir + "/" + f.File;
        if (RunProgram(With(f.Encode, signal, file)) != 0) {
            std::printf("%-11s skipped: its encoder failed or is not installed\n", f.Name);
            continue;
        }
        // Wall time and CPU time: a tool that decodes on several threads
        // (ffmpeg's frame threads for ALAC) is faster by the clock while
        // it spends as much CPU or more.
        double module = 1e9, tool = 1e9, moduleCpu = 1e9, toolCpu = 1e9;
        bool toolOk = true;
        for (int r = 0; r < 5; ++r) {
            p.SetOutputMode(TElSOutputMode::omCallback);
            bytes = 0;
            const double cpuM = CpuSeconds();
            const double m = ModuleDecode(p, file);
            moduleCpu = std::min(moduleCpu, CpuSeconds() - cpuM);
            if (m < 0) {
                std::printf("%-11s the module did not finish\n", f.Name);
                return 1;
            }
            module = std::min(module, m);
            const double cpuT = CpuSeconds(RUSAGE_CHILDREN);
            const auto c = Clock::now();
            toolOk = toolOk && RunProgram(With(f.Reference, "", file)) == 0;
            tool = std::min(tool, Seconds(c, Clock::now()));
            toolCpu = std::min(toolCpu, CpuSeconds(RUSAGE_CHILDREN) - cpuT);
        }
        if (!toolOk)
            std::printf("%-11s module %.3f s; its reference tool (%s) failed or is not installed\n", f.Name, module,
                        f.Reference[0].c_str());
        else
            std::printf(
                "%-11s module %.3f s (%.0fx real time, %.2f s of sound), %s %.3f s: module speed relative "
                "to it %.2f (by CPU time %.2f)\n",
                f.Name, module, seconds / module,
                bytes.load() / 4.0 / (f.File == std::string("s.opus") ? 48000 : 44100), f.Reference[0].c_str(), tool,
                tool / module, toolCpu / moduleCpu);
    }
    const char* server = std::getenv("PULSE_SERVER");
    if (!server || !*server)
        std::printf("CPU while playing: skipped, PULSE_SERVER is not set\n");
    else
        PlayingCpu(p, dir, signal);
    p.UnloadModule();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
