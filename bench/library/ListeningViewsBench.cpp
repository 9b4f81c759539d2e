// Opening each listening view over 1,048,576 songs that all know their date
// added (one in ten played, one in twenty rated): the scan, the sort and the
// first part of rows put into the view, as the Browse page does. Also what
// counting adds to a song's start: the count of the song before and the
// start of the next followed.
//
//   taskset -c 0,1 build/bench/listening_views_bench
#include "bench/library/UsualLibrary.h"
#include "library/LibrarySearch.h"
#include "library/ListeningViews.h"
#include "player/ListeningCounts.h"

#include <benchmark/benchmark.h>

#include <filesystem>

using namespace zarlo;

namespace {

constexpr int64_t Now = 1800000000;
constexpr size_t ShownPart = 2048;

const TLibrary& Listened(int n)
{
    static TLibrary lib = [n] {
        TLibrary l = bench::MakeUsualLibrary(n);
        for (int r = 0; r < n; ++r) {
            TSong s;
            s.Added = Now - (r % 90) * 24 * 3600;
            s.LengthMs = 200000 + r % 1000;
            if (r % 10 == 0) {
                s.PlayCount = 1 + r % 37;
                s.LastPlayed = Now - r;
            }
            if (r % 20 == 0)
                s.Rating = 1 + (r / 20) % 5;
            l.UpdateFacts(r, s);
        }
        return l;
    }();
    return lib;
}

void OpenView(benchmark::State& state)
{
    const TLibrary& lib = Listened(1 << 20);
    const auto view = static_cast<TListeningView>(state.range(0));
    TViewRows rows;
    size_t listed = 0;
    for (auto _ : state) {
        const std::vector<int> found = ListeningViewRows(lib, view, Now, {});
        BuildSearchView(lib, found, rows, ShownPart);
        listed = found.size();
        benchmark::DoNotOptimize(rows.RowCount());
    }
    state.SetLabel(ListeningViewName(view) + ", " + std::to_string(listed) + " songs");
}
BENCHMARK(OpenView)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Missing songs looks at every song's file: 65,536 songs whose files are not
// there (the system's cache warm).
void OpenMissingSongs(benchmark::State& state)
{
    const TLibrary lib = bench::MakeUsualLibrary(static_cast<int>(state.range(0)));
    const TSongFileExists exists = [](const std::string& p) {
        std::error_code error;
        return std::filesystem::exists(p, error);
    };
    TViewRows rows;
    for (auto _ : state) {
        const std::vector<int> found = ListeningViewRows(lib, TListeningView::MissingSongs, Now, exists);
        BuildSearchView(lib, found, rows, ShownPart);
        benchmark::DoNotOptimize(rows.RowCount());
    }
}
BENCHMARK(OpenMissingSongs)->Arg(65536)->Unit(benchmark::kMillisecond)->UseRealTime();

// One song ends and the next starts: the play counted into the library and
// the new song followed.
void CountAtSongStart(benchmark::State& state)
{
    TLibrary lib = Listened(1 << 20);
    TListenTracker tracker;
    int r = 0;
    for (auto _ : state) {
        tracker.Start(lib.IdAt(r), 200000);
        tracker.Heard(150000);
        tracker.Heard(151000);
        const TListenTracker::TResult heard = tracker.Finish(true);
        benchmark::DoNotOptimize(CountListen(lib, heard.Song, TListenOutcome::Played, Now));
        r = (r + 7919) % lib.Count();
    }
}
BENCHMARK(CountAtSongStart)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
