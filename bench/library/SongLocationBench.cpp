// Speed of finding song files whose stored path does not match the disk:
// 1,000 songs stored as Windows paths (D:\Music\Artist NN\Song NNN.mp3) in a
// tree of 50 folders of 20 files whose names differ in letter case
// (ARTIST NN/song NNN.MP3). Each figure is for all 1,000 paths:
//   resolved and found under the other letter case, folders already read
//     (the cache warm, as for every song after the first of a folder);
//   the same with every folder read again (the cache cold);
//   1,000 paths that exist under no spelling, cache warm;
//   the rule alone (no disk), as the baseline.
// The tree goes to $ZARLO_BENCH_DIR, else the system's temporary folder.
#include "library/CaseLookup.h"
#include "library/SongLocation.h"
#include "library/SongPath.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

using namespace zarlo;
namespace fs = std::filesystem;

namespace {

constexpr int Folders = 50, FilesPerFolder = 20;

struct TTree {
    std::string Root;
    std::vector<std::string> Stored;  // as a Windows library holds them
    std::vector<std::string> Nowhere; // under no spelling on disk

    TTree()
    {
        const char* base = std::getenv("ZARLO_BENCH_DIR");
        Root = (fs::path(base && *base ? base : fs::temp_directory_path().c_str()) /
                ("zarlo-location-bench-" + std::to_string(::getpid())))
                   .string();
        for (int f = 0; f < Folders; ++f) {
            const std::string folder = Root + "/MUSIC/ARTIST " + std::to_string(f);
            fs::create_directories(folder);
            for (int i = 0; i < FilesPerFolder; ++i) {
                const std::string n = std::to_string(f * FilesPerFolder + i);
                std::ofstream(folder + "/song " + n + ".MP3") << "x";
                Stored.push_back("D:\\Music\\Artist " + std::to_string(f) + "\\Song " + n + ".mp3");
                Nowhere.push_back("D:\\Music\\Artist " + std::to_string(f) + "\\Gone " + n + ".mp3");
            }
        }
    }
    ~TTree()
    {
        std::error_code ec;
        fs::remove_all(Root, ec);
    }
};

TTree& Tree()
{
    static TTree tree;
    return tree;
}

// Resolves and looks up every path; fails the run when a path that is on
// disk is not found (or one that is not, is).
void LookUpAll(benchmark::State& state, TCaseLookup& lookup, const std::vector<std::string>& stored, bool there)
{
    for (const std::string& s : stored) {
        const std::optional<std::string> found = lookup.Find(ResolveSongPath(s, false, Tree().Root, ""));
        if (found.has_value() != there) {
            state.SkipWithError(("unexpected result for " + s).c_str());
            return;
        }
        benchmark::DoNotOptimize(found);
    }
}

void BM_1000FoundUnderOtherCaseWarm(benchmark::State& state)
{
    TCaseLookup lookup;
    LookUpAll(state, lookup, Tree().Stored, true); // warms the cache
    for (auto _ : state)
        LookUpAll(state, lookup, Tree().Stored, true);
}
BENCHMARK(BM_1000FoundUnderOtherCaseWarm)->Unit(benchmark::kMillisecond);

void BM_1000FoundUnderOtherCaseCold(benchmark::State& state)
{
    TCaseLookup lookup;
    for (auto _ : state) {
        lookup.Clear();
        LookUpAll(state, lookup, Tree().Stored, true);
    }
}
BENCHMARK(BM_1000FoundUnderOtherCaseCold)->Unit(benchmark::kMillisecond);

void BM_1000NowhereWarm(benchmark::State& state)
{
    TCaseLookup lookup;
    LookUpAll(state, lookup, Tree().Nowhere, false);
    for (auto _ : state)
        LookUpAll(state, lookup, Tree().Nowhere, false);
}
BENCHMARK(BM_1000NowhereWarm)->Unit(benchmark::kMillisecond);

// The production path: LocateSongFile with the program's own cache.
void BM_1000LocateSongFileWarm(benchmark::State& state)
{
    const std::string alt = Tree().Root;
    for (const std::string& s : Tree().Stored)
        LocateSongFile(s, false, alt, "");
    for (auto _ : state)
        for (const std::string& s : Tree().Stored)
            benchmark::DoNotOptimize(LocateSongFile(s, false, alt, ""));
}
BENCHMARK(BM_1000LocateSongFileWarm)->Unit(benchmark::kMillisecond);

void BM_1000RuleOnly(benchmark::State& state)
{
    for (auto _ : state)
        for (const std::string& s : Tree().Stored)
            benchmark::DoNotOptimize(ResolveSongPath(s, false, Tree().Root, ""));
}
BENCHMARK(BM_1000RuleOnly)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
