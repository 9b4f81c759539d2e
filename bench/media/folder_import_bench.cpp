// Prints figures for a folder import of real MP3 files: the walk and the
// import (tags and analysis on the reading threads, commits in path order)
// with one reading thread against the pool, from a cold page cache (every
// cached page dropped before each round; needs root) and from a warm one.
// The tree is 25 artists x 8 albums x 50 songs = 10,000 files by default:
// copies of one 8-second file that lame encodes from a generated sound,
// each with an ID3v1 tag of its own. It is built under /tmp and removed at
// the end. Usage: folder_import_bench [rounds (default 3)] [songs per album
// (default 50)]. Where mpd and mpc are installed, the music daemon's full
// rescan of the same tree is timed beside it.
#include "bench/media/BenchTimes.h"
#include "common/TextTable.h"
#include "decoder/RunProgram.h"
#include "library/LibraryFile.h"
#include "media/FolderImport.h"
#include "support/SongTree.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using namespace zarlo;
using namespace zarlo::bench;
namespace fs = std::filesystem;

namespace {

// 8 seconds of 44.1 kHz stereo: two tones and a little noise, so the
// encoder spends real bits on it.
void WriteWav(const std::string& path)
{
    const int rate = 44100, seconds = 8, frames = rate * seconds;
    std::mt19937 noise(7);
    std::uniform_int_distribution<int> hiss(-600, 600);
    std::vector<int16_t> pcm(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        pcm[2 * i] = static_cast<int16_t>(9000 * std::sin(2 * M_PI * 440 * t) + hiss(noise));
        pcm[2 * i + 1] = static_cast<int16_t>(9000 * std::sin(2 * M_PI * 659.25 * t) + hiss(noise));
    }
    const auto le = [](std::ofstream& out, uint32_t v, int bytes) {
        for (int b = 0; b < bytes; ++b)
            out.put(static_cast<char>((v >> (8 * b)) & 0xFF));
    };
    std::ofstream out(path, std::ios::binary);
    const uint32_t data = static_cast<uint32_t>(pcm.size() * 2);
    out << "RIFF";
    le(out, 36 + data, 4);
    out << "WAVEfmt ";
    le(out, 16, 4);
    le(out, 1, 2);
    le(out, 2, 2);
    le(out, rate, 4);
    le(out, rate * 4, 4);
    le(out, 4, 2);
    le(out, 16, 2);
    out << "data";
    le(out, data, 4);
    out.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(data));
}

// Starts a program directly with its arguments (no shell), quiet, and
// waits for it. True when it ended with 0.
bool Run(const std::vector<std::string>& args) { return dectest::RunProgram(args) == 0; }

bool Encode(const std::string& wav, const std::string& mp3) { return Run({"lame", "--quiet", "-b", "128", wav, mp3}); }

struct TRound {
    double Scan = 0, Import = 0;
    size_t Added = 0;
};

TRound ImportTree(const std::string& root, unsigned threads)
{
    TRound r;
    const auto t0 = Clock::now();
    const TFolderScan scan = ScanSongFolder(root);
    const auto t1 = Clock::now();
    TLibrary lib;
    TEntryPage page;
    r.Added = ImportFilesOnPool(page, lib, scan.Files, TFolderPath{}, {}, threads).Added;
    const auto t2 = Clock::now();
    r.Scan = Seconds(t0, t1);
    r.Import = Seconds(t1, t2);
    return r;
}

// Beside our import: the music daemon's full rescan of the same tree (its
// database of tags and lengths), when mpd and mpc are installed. It runs as
// this user on loopback with a private configuration and a null output; the
// first scan at its start fills the cache and the database, then each round
// times `mpc --wait rescan`, which reads every file again.
void CompareWithMusicDaemon(const fs::path& work, int rounds, bool cold)
{
    const fs::path conf = work / "mpd.conf";
    {
        std::ofstream out(conf);
        out << "music_directory \"" << (work / "tree").string() << "\"\n"
            << "db_file \"" << (work / "mpd.db").string() << "\"\n"
            << "pid_file \"" << (work / "mpd.pid").string() << "\"\n"
            << "log_file \"" << (work / "mpd.log").string() << "\"\n"
            << "bind_to_address \"127.0.0.1\"\nport \"6689\"\n"
            << "audio_output {\n  type \"null\"\n  name \"null\"\n}\n";
    }
    if (!Run({"mpd", conf.string()})) {
        std::printf("\n(mpd and mpc are not installed or mpd did not start: no comparison with the music daemon)\n");
        return;
    }
    const std::vector<std::string> mpc = {"mpc", "-h", "127.0.0.1", "-p", "6689"};
    auto Mpc = [&](std::initializer_list<const char*> more) {
        std::vector<std::string> args = mpc;
        args.insert(args.end(), more.begin(), more.end());
        return Run(args);
    };
    bool ready = false;
    for (int i = 0; i < 100 && !ready; ++i) {
        ready = Mpc({"status"});
        if (!ready)
            usleep(50000);
    }
    if (ready && Mpc({"--wait", "update"})) {
        for (const bool dropped : {true, false}) {
            if (dropped && !cold)
                continue;
            std::vector<double> times;
            for (int i = 0; i < rounds; ++i) {
                if (dropped)
                    DropPageCache();
                const auto t0 = Clock::now();
                Mpc({"--wait", "rescan"});
                times.push_back(Seconds(t0, Clock::now()));
            }
            std::printf(
                "\nmusic daemon, %s page cache, full rescan of the same tree (mpc --wait rescan), median of %d: "
                "%.3f s\n",
                dropped ? "cold" : "warm", rounds, Median(times));
        }
    } else {
        std::printf("\n(mpd did not answer on 127.0.0.1:6689: no comparison with the music daemon)\n");
    }
    Run({"mpd", "--kill", conf.string()});
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int songs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 50;
    const fs::path work = fs::temp_directory_path() / ("zarlo-folder-bench-" + std::to_string(getpid()));
    fs::create_directories(work / "tree");
    WriteWav((work / "tone.wav").string());
    if (!Encode((work / "tone.wav").string(), (work / "tone.mp3").string())) {
        std::fprintf(stderr, "lame could not encode the sound\n");
        fs::remove_all(work);
        return 1;
    }
    std::ifstream in(work / "tone.mp3", std::ios::binary);
    const std::string mp3((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto built = Clock::now();
    const size_t files = test::MakeSongTree((work / "tree").string(), mp3, 25, 8, songs, false).Songs.size();
    std::printf("tree: %zu files of %zu bytes in 25 x 8 folders, built in %.1f s\n", files, mp3.size() + 128,
                Seconds(built, Clock::now()));

    const bool cold = DropPageCache();
    if (!cold)
        std::printf("(no right to drop the page cache: the cold rounds are left out)\n");
    const unsigned pools[] = {1, 2, FolderImportThreads, 8};
    for (const bool dropped : {true, false}) {
        if (dropped && !cold)
            continue;
        std::printf("\n%s page cache, median of %d rounds (walk + import = total):\n", dropped ? "cold" : "warm",
                    rounds);
        double single = 0;
        for (const unsigned threads : pools) {
            std::vector<double> scan, import, total;
            size_t added = 0;
            if (!dropped)
                ImportTree((work / "tree").string(), threads); // the cache filled
            for (int i = 0; i < rounds; ++i) {
                if (dropped)
                    DropPageCache();
                const TRound r = ImportTree((work / "tree").string(), threads);
                scan.push_back(r.Scan);
                import.push_back(r.Import);
                total.push_back(r.Scan + r.Import);
                added = r.Added;
            }
            const double t = Median(total);
            if (threads == 1)
                single = t;
            std::printf("  %u thread%s: %.3f s + %.3f s = %.3f s, %.0f files/s, %zu entries, %.2fx one thread\n",
                        threads, threads == 1 ? " " : "s", Median(scan), Median(import), t, added / t, added,
                        single / t);
        }
    }
    CompareWithMusicDaemon(work, rounds, cold);
    fs::remove_all(work);
    return 0;
}
