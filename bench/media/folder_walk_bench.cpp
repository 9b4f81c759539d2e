// Prints figures for the walk that finds the MP3 files below a folder, the
// part of a folder import that runs before any file is read: the walk
// alone, the walk reporting its count and looking for a stop request per
// folder entry as the progress window has it do, and how long a walk on a
// thread of its own takes to end once asked to. The tree holds empty files
// (the walk reads no file): by default 200,000 ".mp3" names and 20,000
// other names in 2,000 folders of 20 artists, built under /tmp and removed
// at the end; from a warm page cache, and a cold one when the cache may be
// dropped (root). Usage: folder_walk_bench [rounds (default 5)] [folders
// (default 2000)].
#include "bench/media/BenchTimes.h"
#include "media/FolderScan.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace zarlo;
using namespace zarlo::bench;
namespace fs = std::filesystem;

namespace {

size_t BuildTree(const fs::path& root, int folders)
{
    size_t songs = 0;
    for (int f = 0; f < folders; ++f) {
        const fs::path dir = root / ("Artist " + std::to_string(f % 20 + 1)) / ("Album " + std::to_string(f / 20 + 1));
        fs::create_directories(dir);
        for (int n = 1; n <= 100; ++n, ++songs)
            std::ofstream(dir / (std::to_string(n) + " song" + (n % 2 ? ".mp3" : ".MP3")));
        for (int n = 1; n <= 10; ++n)
            std::ofstream(dir / ("cover " + std::to_string(n) + ".jpg"));
    }
    return songs;
}

struct TWalkRound {
    double Plain = 0, Watched = 0, StopAfter = 0;
    size_t Found = 0, KeptAtStop = 0;
};

TWalkRound WalkRound(const std::string& root, bool cold)
{
    TWalkRound r;
    if (cold)
        DropPageCache();
    auto t0 = Clock::now();
    r.Found = ScanSongFolder(root).Files.size();
    r.Plain = Seconds(t0, Clock::now());

    // As the window runs it: the count and the stop request through atomics.
    if (cold)
        DropPageCache();
    std::atomic<size_t> found{0};
    std::atomic<bool> stop{false};
    const auto watch = [&](size_t n) {
        found = n;
        return !stop;
    };
    t0 = Clock::now();
    ScanSongFolder(root, {}, watch);
    r.Watched = Seconds(t0, Clock::now());

    // Stopped from another thread once half the files are found: the time
    // from the request to the walk's return.
    if (cold)
        DropPageCache();
    found = 0;
    Clock::time_point asked, ended;
    std::thread walker([&] {
        r.KeptAtStop = ScanSongFolder(root, {}, watch).Files.size();
        ended = Clock::now();
    });
    while (found < r.Found / 2)
        std::this_thread::yield();
    asked = Clock::now();
    stop = true;
    walker.join();
    r.StopAfter = Seconds(asked, ended);
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int folders = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2000;
    const fs::path work = fs::temp_directory_path() / ("zarlo-walk-bench-" + std::to_string(getpid()));
    const auto built = Clock::now();
    const size_t songs = BuildTree(work, folders);
    std::printf("tree: %zu MP3 names and %zu other names in %d folders, built in %.1f s\n", songs,
                static_cast<size_t>(folders) * 10, folders, Seconds(built, Clock::now()));
    const bool cold = DropPageCache();
    if (!cold)
        std::printf("(no right to drop the page cache: the cold rounds are left out)\n");
    for (const bool dropped : {false, true}) {
        if (dropped && !cold)
            continue;
        std::vector<double> plain, watched, stopAfter;
        size_t found = 0, kept = 0;
        WalkRound(work.string(), false); // the cache filled or the first round's costs paid
        for (int i = 0; i < rounds; ++i) {
            const TWalkRound r = WalkRound(work.string(), dropped);
            plain.push_back(r.Plain);
            watched.push_back(r.Watched);
            stopAfter.push_back(r.StopAfter);
            found = r.Found;
            kept = r.KeptAtStop;
        }
        std::printf("\n%s page cache, median of %d rounds:\n", dropped ? "cold" : "warm", rounds);
        std::printf("  walk alone:              %.3f s, %zu files found (%.0f names/s)\n", Median(plain), found,
                    (songs + folders * 10) / Median(plain));
        std::printf("  walk with count + stop:  %.3f s (%.1f%% of the walk alone)\n", Median(watched),
                    100 * Median(watched) / Median(plain));
        std::printf("  stop asked at half way:  walk ended %.3f ms later (%zu files kept, to be dropped)\n",
                    1000 * Median(stopAfter), kept);
    }
    fs::remove_all(work);
    return 0;
}
