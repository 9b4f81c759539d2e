// Speed of the Browse list's editing commands over large libraries:
//   Delete item on a song with 1,000 selected entries (one pass over the
//     table, plus the view rebuild the command ends with) for 16,384,
//     65,536 and 262,144 entries, next to the same deletion done entry by
//     entry with the table's row delete (every delete moves the rows below);
//   Delete item on a folder row;
//   toggling a mark (no rebuild, the same time for any size).
#include "library/LibraryFile.h"
#include "library/ListEditing.h"

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>

using namespace zarlo;

namespace {

// n entries over 256 top folders, 1,000 of them selected, spread evenly;
// the last entry sits at the top level (the current song of the delete).
TLibrary MakeLibrary(int n)
{
    TTextTable t(LibraryFieldCount, n);
    const int step = n / 1000;
    for (int i = 0; i < n; ++i) {
        auto row = t.Row(i);
        row[lcTitle] = "Song title number " + std::to_string(i);
        row[lcAuthor] = "Artist " + std::to_string(i % 997);
        row[lcInfo] = "3:25";
        row[lcMark] = i % step == step / 2 && i / step < 1000 ? "y" : "n";
        row[lcPath] = "/home/listener/Music/" + std::to_string(i) + ".mp3";
        if (i != n - 1)
            row[lcFolder1] = "Folder " + std::to_string(i % 256);
    }
    // Each cell written above left its row's previous record behind; the
    // table is made compact as a library read from its file is.
    t.CompactIfWasteful();
    return TLibrary(std::move(t));
}

const TLibrary& Library(int n)
{
    static std::map<int, TLibrary> libraries;
    auto it = libraries.find(n);
    if (it == libraries.end())
        it = libraries.emplace(n, MakeLibrary(n)).first;
    return it->second;
}

// Top-level view; its last row is the top-level song.
struct TState {
    TLibrary Main;
    TViewRows View;
    TFolderPath Path;
    explicit TState(int n) : Main(Library(n)) { BuildView(Main, Path, View); }
};

void BM_DeleteSongWith1000Selected(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::optional<TState> s;
    for (auto _ : state) {
        state.PauseTiming();
        s.emplace(n); // the copy, and freeing the last one, are not timed
        state.ResumeTiming();
        DeleteItem(s->Main, s->View, s->Path, s->View.RowCount() - 1, false);
        benchmark::DoNotOptimize(s->Main.Count());
    }
    state.counters["per_entry"] = benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DeleteSongWith1000Selected)->Arg(16384)->Arg(65536)->Arg(262144)->Unit(benchmark::kMillisecond);

// Baseline: the current row, then every selected row, each with a one-entry
// delete (all entries below it move up), and the same view rebuild.
void BM_DeleteOneByOne(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::optional<TState> s;
    for (auto _ : state) {
        state.PauseTiming();
        s.emplace(n);
        state.ResumeTiming();
        const auto deleteOne = [&](int r) { s->Main.RemoveAt(r); };
        deleteOne(ViewLibraryRow(s->Main, s->View, s->View.RowCount() - 1));
        for (int r = 0; r < s->Main.Count();) {
            if (IsMarked(s->Main.Text(lcMark, r)))
                deleteOne(r);
            else
                ++r;
        }
        BuildView(s->Main, s->Path, s->View);
        benchmark::DoNotOptimize(s->Main.Count());
    }
}
BENCHMARK(BM_DeleteOneByOne)->Arg(16384)->Arg(65536)->Unit(benchmark::kMillisecond);

void BM_DeleteFolder(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::optional<TState> s;
    for (auto _ : state) {
        state.PauseTiming();
        s.emplace(n);
        state.ResumeTiming();
        DeleteItem(s->Main, s->View, s->Path, 0, false);
        benchmark::DoNotOptimize(s->Main.Count());
    }
}
BENCHMARK(BM_DeleteFolder)->Arg(65536)->Unit(benchmark::kMillisecond);

void BM_ToggleMark(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    TState s(n);
    const int row = s.View.RowCount() - 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(ToggleMark(s.Main, s.View, row));
}
BENCHMARK(BM_ToggleMark)->Arg(16384)->Arg(65536)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
