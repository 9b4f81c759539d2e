// Cost of keeping library changes undoable, on 65,536 entries:
//   undo and redo of Delete item on a song with 1,000 selected entries (each
//     alone, and with the view rebuild the window does after it);
//   Delete item with and without recording its undo step;
//   memory of 100 steps of single-entry edits (the history's own count and
//     the heap the steps take).
#include "library/ListEditing.h"
#include "library/UndoHistory.h"
#include "library/EntryPage.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <optional>
#include <string>

using namespace zarlo;

namespace {

constexpr int Entries = 65536;

// Entries over 256 top folders, 1,000 of them selected, spread evenly; the
// last entry sits at the top level (the current song of the delete).
const TLibrary& Library()
{
    static const TLibrary lib = [] {
        TTextTable t(LibraryFieldCount, Entries);
        const int step = Entries / 1000;
        for (int i = 0; i < Entries; ++i) {
            auto row = t.Row(i);
            row[lcTitle] = "Song title number " + std::to_string(i);
            row[lcAuthor] = "Artist " + std::to_string(i % 997);
            row[lcInfo] = "3:25";
            row[lcMark] = i % step == step / 2 && i / step < 1000 ? "y" : "n";
            row[lcPath] = "/home/listener/Music/" + std::to_string(i) + ".mp3";
            if (i != Entries - 1)
                row[lcFolder1] = "Folder " + std::to_string(i % 256);
        }
        return TLibrary(std::move(t));
    }();
    return lib;
}

struct TState {
    TLibrary Main{Library()};
    TViewRows View;
    TFolderPath Path;
    TUndoHistory History;
    TState() { BuildView(Main, Path, View); }
    void Delete(bool keepStep)
    {
        const TFolderPath where = Path;
        if (!keepStep) {
            DeleteItem(Main, View, Path, View.RowCount() - 1, false);
            return;
        }
        TTableChange change;
        DeleteItem(Main, View, Path, View.RowCount() - 1, false, &change);
        History.Record(TUndoKind::Delete, where, std::move(change));
    }
};

void BM_Delete1000Selected(benchmark::State& state)
{
    const bool keepStep = state.range(0) != 0;
    std::optional<TState> s;
    for (auto _ : state) {
        state.PauseTiming();
        s.reset();
        s.emplace(); // the copy, and freeing the last one, are not timed
        state.ResumeTiming();
        s->Delete(keepStep);
        benchmark::DoNotOptimize(s->Main.Count());
    }
    state.SetLabel(keepStep ? "undo step kept" : "no undo step");
}
BENCHMARK(BM_Delete1000Selected)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Undo (range 0) or redo (range 1) of the delete; the other direction runs
// untimed between the timed ones. Range 1 of the second argument adds the
// view rebuild at the folder the window shows afterwards.
void BM_UndoRedoDelete(benchmark::State& state)
{
    const bool redo = state.range(0) != 0, show = state.range(1) != 0;
    TState s;
    s.Delete(true);
    for (auto _ : state) {
        state.PauseTiming();
        if (redo)
            s.History.Undo(s.Main);
        state.ResumeTiming();
        const std::optional<TUndoResult> r = redo ? s.History.Redo(s.Main) : s.History.Undo(s.Main);
        if (show) {
            s.Path = NearestShownFolder(s.Main, r->Where);
            BuildView(s.Main, s.Path, s.View);
        }
        benchmark::DoNotOptimize(r->Rows.data());
        state.PauseTiming();
        if (!redo)
            s.History.Redo(s.Main);
        state.ResumeTiming();
    }
    state.SetLabel(std::string(redo ? "redo" : "undo") + (show ? " + view" : ""));
}
BENCHMARK(BM_UndoRedoDelete)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMillisecond);

// 100 edits of single entries, each changing title, author, info, path and
// folders, as the Add page commits them; the figures are the history's own
// count of bytes and the heap in use before and after.
void BM_MemoryOf100Edits(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        TState s;
        state.ResumeTiming();
        const size_t heapBefore = mallinfo2().uordblks;
        for (int i = 0; i < 100; ++i) {
            TEntryPage page;
            page.Mode = emEdit;
            page.EditedRow = i * 600;
            page.Field[efTitle] = "An edited title of entry " + std::to_string(i);
            page.Field[efAuthor] = "Another artist";
            page.Field[efAdd] = "4:00";
            page.Field[efFilePath] = "/home/listener/Music/moved/" + std::to_string(i) + ".mp3";
            page.Field[efFolder1] = "Edited";
            page.Field[efFolder2] = "Folder " + std::to_string(i);
            TFolderPath path;
            TTableChange change;
            CommitEntryPage(page, s.Main, path, &change);
            s.History.Record(TUndoKind::Edit, TFolderPath{}, std::move(change));
        }
        const size_t heapAfter = mallinfo2().uordblks;
        state.counters["history_KiB"] = static_cast<double>(s.History.Bytes()) / 1024.0;
        // The new texts moved into the table and the old ones into the steps:
        // the heap grows by about the new texts plus the steps' own records.
        state.counters["heap_growth_KiB"] = (static_cast<double>(heapAfter) - static_cast<double>(heapBefore)) / 1024.0;
        state.counters["steps"] = static_cast<double>(s.History.StepCount());
    }
}
BENCHMARK(BM_MemoryOf100Edits)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
