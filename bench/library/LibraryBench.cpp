// Speed of the library file and the folder view, each figure next to its
// baseline from the same run:
//   load 65,536 records and build the top-level view  vs  read the same file
//     into memory in one call;
//   save 65,536 records  vs  write the same bytes in one call (plain, and
//     through the same atomic temporary-file-and-rename path);
//   rebuild the view at each level for 16,384 and 65,536 entries spread over
//     1,000 folder names per level (and 262,144, to compare two sizes that
//     both outgrow the processor's cache).
// The ratios are printed at the end. Files go to $ZARLO_BENCH_DIR, else the
// system's temporary folder.
#include "common/AtomicFile.h"
#include "common/FileReader.h"
#include "common/Paths.h"
#include "common/TextTable.h"
#include "library/FolderView.h"
#include "library/LibraryFile.h"

#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace zarlo;

namespace {

constexpr int FolderNames = 1000;

uint32_t Mix(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// A library of n entries: a quarter each at depth 0..3 of the folder tree,
// 1,000 folder names per level (three second-level folders under each top
// folder, two third-level ones under each of those, as artists, albums and
// discs), and one entry in ten of the second half spelling its top folder in
// lower case (merged with the usual spelling in the view).
TLibrary MakeLibrary(int n)
{
    TTextTable t(LibraryFieldCount, n);
    for (int i = 0; i < n; ++i) {
        const uint32_t u = static_cast<uint32_t>(i);
        const int depth = i % 4;
        const uint32_t ai = Mix(u) % FolderNames;
        const uint32_t bi = (ai * 7 + Mix(u + 0x9e3779b9U) % 3) % FolderNames;
        const uint32_t ci = (bi * 3 + Mix(u ^ 0x5bd1e995U) % 2) % FolderNames;
        std::string a = "Artist " + std::to_string(ai);
        std::string b = "Album " + std::to_string(bi);
        std::string c = "Disc " + std::to_string(ci);
        auto row = t.Row(i);
        row[lcTitle] = "Song title number " + std::to_string(i);
        row[lcAuthor] = a;
        row[lcInfo] = std::to_string(i % 7) + ":" + std::to_string(i % 60);
        row[lcMark] = i % 3 ? "n" : "y";
        row[lcPath] = "/home/listener/Music/" + a + "/" + b + "/" + std::to_string(i % 20) + " - Song title number " +
                      std::to_string(i) + ".mp3";
        if (depth >= 1)
            row[lcFolder1] = i >= n / 2 && i % 10 == 9 ? "artist " + std::to_string(ai) : a;
        if (depth >= 2)
            row[lcFolder2] = b;
        if (depth >= 3)
            row[lcFolder3] = c;
    }
    // Each cell written above left its row's previous record behind; the
    // table is made compact as a library read from its file is.
    t.CompactIfWasteful();
    return TLibrary(std::move(t));
}

std::string BenchDir()
{
    const char* d = std::getenv("ZARLO_BENCH_DIR");
    return d && *d ? d : std::filesystem::temp_directory_path().string();
}

struct TFiles {
    std::string lib, plain, atomic, saved;
    size_t bytes = 0;
    TFiles()
    {
        std::string dir = BenchDir() + "/zarlo-bench-" + std::to_string(::getpid());
        std::filesystem::create_directories(dir);
        lib = dir + "/65536.zlb";
        plain = dir + "/plain.bin";
        atomic = dir + "/atomic.bin";
        saved = dir + "/saved.zlb";
        TLibrary t = MakeLibrary(65536);
        SaveLibrary(t, lib);
        bytes = 65536 * LibraryRecordSize;
    }
    ~TFiles()
    {
        std::error_code ec;
        std::filesystem::remove_all(ExtractFilePath(lib), ec);
    }
};

TFiles& Files()
{
    static TFiles f;
    return f;
}

// Baseline: the whole file into newly allocated memory with one read() call.
void BM_ReadFileOneCall(benchmark::State& state)
{
    const std::string& f = Files().lib;
    const size_t size = Files().bytes;
    for (auto _ : state) {
        std::unique_ptr<char[]> buf(new char[size + 1]);
        int fd = ::open(f.c_str(), O_RDONLY);
        ssize_t n = ::read(fd, buf.get(), size + 1);
        ::close(fd);
        if (n != static_cast<ssize_t>(size))
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(buf.get());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}
BENCHMARK(BM_ReadFileOneCall)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadLibraryAndTopView(benchmark::State& state)
{
    TLibrary grid;
    TViewRows view;
    TFolderPath top;
    for (auto _ : state) {
        LoadLibrary(grid, Files().lib);
        BuildView(grid, top, view);
        benchmark::DoNotOptimize(view.RowCount());
    }
    state.counters["rows"] = grid.Count();
    state.counters["view_rows"] = view.RowCount();
}
BENCHMARK(BM_LoadLibraryAndTopView)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: the same bytes into a file with one write() call (no sync).
void BM_WriteBytesOneCall(benchmark::State& state)
{
    std::string bytes = ReadWholeFile(Files().lib);
    for (auto _ : state) {
        int fd = ::open(Files().plain.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        ::close(fd);
        if (n != static_cast<ssize_t>(bytes.size()))
            state.SkipWithError("short write");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_WriteBytesOneCall)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes through the atomic write (temporary file, sync, rename).
void BM_WriteBytesAtomic(benchmark::State& state)
{
    std::string bytes = ReadWholeFile(Files().lib);
    for (auto _ : state)
        WriteFileAtomic(Files().atomic, bytes);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_WriteBytesAtomic)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveLibrary(benchmark::State& state)
{
    TLibrary grid;
    LoadLibrary(grid, Files().lib);
    for (auto _ : state)
        SaveLibrary(grid, Files().saved);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Files().bytes));
}
BENCHMARK(BM_SaveLibrary)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arguments: entries, level. The path at each level is the first folders of
// entry 3, the first entry three folders deep.
void BM_RebuildView(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const int level = static_cast<int>(state.range(1));
    static std::map<int, TLibrary> libraries;
    auto it = libraries.find(n);
    if (it == libraries.end())
        it = libraries.emplace(n, MakeLibrary(n)).first;
    const TLibrary& grid = it->second;
    TFolderPath path;
    TViewRows view;
    for (int l = 0; l < level; ++l)
        EnterFolder(path, grid.Text(lcFolder1 + l, 3));
    for (auto _ : state) {
        BuildView(grid, path, view);
        benchmark::DoNotOptimize(view.RowCount());
    }
    state.counters["view_rows"] = view.RowCount();
    state.counters["per_entry"] = benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RebuildView)
    ->ArgsProduct({{16384, 65536, 262144}, {0, 1, 2, 3}})
    ->ArgNames({"entries", "level"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Prints the console report and keeps each run's real time per iteration so
// that the ratios can be printed at the end.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    TRatioReporter() : ConsoleReporter(::isatty(1) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                FTimes[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        auto ratio = [&](const char* what, const std::string& a, const std::string& b, const char* limit) {
            if (FTimes.count(a) && FTimes.count(b) && FTimes[b] > 0)
                std::printf("%-52s %6.2f  (%s)\n", what, FTimes[a] / FTimes[b], limit);
        };
        std::printf("\nRatios from this run:\n");
        ratio("load + top view / read in one call", "BM_LoadLibraryAndTopView/real_time",
              "BM_ReadFileOneCall/real_time", "at most 3");
        ratio("save / write same bytes in one call", "BM_SaveLibrary/real_time", "BM_WriteBytesOneCall/real_time",
              "at most 3");
        ratio("save / atomic write of the same bytes", "BM_SaveLibrary/real_time", "BM_WriteBytesAtomic/real_time",
              "same durability");
        for (int level = 0; level <= 3; ++level) {
            std::string l = "/level:" + std::to_string(level) + "/real_time";
            std::string what = "rebuild 65,536 / 16,384 entries, level " + std::to_string(level);
            ratio(what.c_str(), "BM_RebuildView/entries:65536" + l, "BM_RebuildView/entries:16384" + l,
                  "linear: about 4");
            what = "rebuild 262,144 / 65,536 entries, level " + std::to_string(level);
            ratio(what.c_str(), "BM_RebuildView/entries:262144" + l, "BM_RebuildView/entries:65536" + l,
                  "linear: about 4, both beyond the cache");
        }
        std::fflush(stdout);
    }

private:
    std::map<std::string, double> FTimes;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Files(); // make the 35 MB file before timing starts
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
