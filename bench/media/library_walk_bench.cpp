// Prints figures for following the disk over a large tree of real MP3 files
// (copies of one fixture, each with audio bytes of its own): the import with
// and without the audio identity; the walk of the unchanged tree (warm and,
// as root, cold page cache); the user-interface thread's parts (the
// snapshot before a walk, a batch of changes applied and the view rebuilt);
// and how soon a new file is found by the watch and a walk (median of 20).
// Usage: library_walk_bench [files (default 50000)] [rounds (default 3)]
// [copies of the fixture's frames in each file (default 1: 19.6 KB files)].
// The tree is built under /tmp and removed at the end.
#include "bench/media/BenchTimes.h"
#include "library/DiskChanges.h"
#include "library/FolderView.h"
#include "library/FolderWatch.h"
#include "media/AudioIdentity.h"
#include "media/LibraryCheck.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

using namespace zarlo;
using namespace zarlo::bench;
namespace fs = std::filesystem;

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteSong(const std::string& base, const std::string& path, uint32_t n)
{
    std::string b = base;
    for (int i = 0; i < 4; ++i)
        b[static_cast<size_t>(2000 + i)] = static_cast<char>((n >> (8 * i)) & 0xFF);
    std::ofstream(path, std::ios::binary) << b;
}

double Ms(Clock::time_point a, Clock::time_point b) { return Seconds(a, b) * 1000; }

} // namespace

int main(int argc, char** argv)
{
    const int files = argc > 1 ? std::atoi(argv[1]) : 50000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    const int copies = argc > 3 ? std::atoi(argv[3]) : 1;
    const std::string one = ReadFile(std::string(ZARLO_TEST_DATA) + "/media/m1-l3-cbr128-js.mp3");
    std::string base;
    for (int i = 0; i < copies; ++i)
        base += one;
    const std::string root = fs::temp_directory_path().string() + "/zarlo-walk-bench";
    fs::remove_all(root);
    std::vector<std::string> paths;
    for (int i = 0; i < files; ++i) {
        const std::string folder = root + "/music/artist " + std::to_string(i / 500) + "/album " + std::to_string(i / 50);
        if (i % 50 == 0)
            fs::create_directories(folder);
        paths.push_back(folder + "/" + std::to_string(i % 50) + " song.mp3");
        WriteSong(base, paths.back(), static_cast<uint32_t>(i + 1));
    }
    std::printf("tree: %d files of %zu bytes in %d folders\n", files, base.size(), files / 50);

    // The import with the file facts (size, time, audio identity) and
    // without, from a cold cache (as root; every page dropped before each
    // pass) and from a warm one; each pass over the same files.
    {
        const size_t n = std::min<size_t>(paths.size(), 2000);
        TTagOptions without;
        without.FileFacts = false;
        for (const bool cold : {true, false}) {
            double us[2] = {0, 0};
            if (!cold) // every byte either pass reads is in the cache
                for (size_t i = 0; i < n; ++i)
                    (void)SongFromFile(paths[i], TFolderPath{});
            for (int pass = 0; pass < 2 * rounds; ++pass) {
                if (cold && !DropPageCache())
                    break;
                const TTagOptions& tags = pass % 2 ? without : TTagOptions{};
                const auto a = Clock::now();
                for (size_t i = 0; i < n; ++i)
                    (void)SongFromFile(paths[i], TFolderPath{}, tags);
                us[pass % 2] += Seconds(a, Clock::now()) * 1e6 / n / rounds;
            }
            if (us[1] > 0)
                std::printf("import per file (%s cache, one thread, %zu files, mean of %d): %.1f us with the file "
                            "facts, %.1f us without: they add %.1f %%\n",
                            cold ? "cold" : "warm", n, rounds, us[0], us[1], 100 * (us[0] - us[1]) / us[1]);
        }
    }
    // The library of the whole tree, as Add folder makes it (one thread).
    TLibrary lib;
    auto t0 = Clock::now();
    for (const std::string& p : paths) {
        const TSong s = SongFromFile(p, TFolderPath{}).Song;
        lib.IsEmpty() ? lib.Update(0, s) : void(lib.Add(s));
    }
    std::printf("library of the tree imported in %.2f s (one thread)\n", Seconds(t0, Clock::now()));

    // The walk of the unchanged tree.
    const TMissingSongs none;
    auto s0 = Clock::now();
    const std::vector<TKnownFile> known = KnownFilesOf(lib, none);
    auto s1 = Clock::now();
    const TLibraryWalk walk{{root + "/music"}, {}, {}, {}, true};
    for (const bool cold : {false, true}) {
        std::vector<double> times;
        for (int r = 0; r < rounds; ++r) {
            if (cold && !DropPageCache())
                break;
            const auto a = Clock::now();
            const TDiskChanges c = CheckLibraryFiles(known, walk);
            times.push_back(Seconds(a, Clock::now()));
            if (!c.Empty())
                std::printf("  (unexpected: %zu changes)\n", c.Count());
        }
        if (!times.empty())
            std::printf("walk of the unchanged tree (%s cache): median %.3f s of %zu rounds\n", cold ? "cold" : "warm",
                        Median(times), times.size());
        else
            std::printf("walk (cold cache): needs root to drop the page cache\n");
    }
    std::printf("user-interface thread: snapshot before a walk %.2f ms\n", Ms(s0, s1));

    // A burst of 1,000 new files: the batches applied and the view rebuilt.
    const std::string burst = root + "/music/burst";
    fs::create_directories(burst);
    for (int i = 0; i < 1000; ++i)
        WriteSong(base, burst + "/" + std::to_string(i) + ".mp3", static_cast<uint32_t>(files + 1 + i));
    TDiskChanges c = CheckLibraryFiles(KnownFilesOf(lib, none), walk);
    TMissingSongs missing;
    double worstBatch = 0, worstView = 0;
    TFolderPath top;
    TViewRows view;
    for (size_t from = 0; from < c.Count(); from += 200) {
        const auto a = Clock::now();
        ApplyDiskChanges(lib, missing, c, from, 200);
        const auto b = Clock::now();
        BuildView(lib, top, view);
        const auto d = Clock::now();
        worstBatch = std::max(worstBatch, Ms(a, b));
        worstView = std::max(worstView, Ms(b, d));
    }
    std::printf("burst of %zu new files: longest batch of 200 applied %.2f ms, view rebuilt %.2f ms\n", c.Added.size(),
                worstBatch, worstView);

    // A new file found: the watch tells of it once it is complete, then a walk.
    std::atomic<bool> told{false};
    TFolderWatch watch({root + "/music"}, {[&] { told = true; }, {}});
    std::vector<double> found;
    for (int i = 0; i < 20; ++i) {
        told = false;
        const std::string p = root + "/music/artist 0/album 0/new " + std::to_string(i) + ".mp3";
        WriteSong(base, p, static_cast<uint32_t>(files + 5000 + i));
        const auto a = Clock::now();
        while (!told)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const TDiskChanges n = CheckLibraryFiles(KnownFilesOf(lib, missing), walk);
        ApplyDiskChanges(lib, missing, n, 0, n.Count());
        found.push_back(Seconds(a, Clock::now()));
    }
    std::printf("new file found and in the library: median %.3f s of 20 (watch settle %lld ms)\n", Median(found),
                static_cast<long long>(TFolderWatch::Settle.count()));
    fs::remove_all(root);
}
