// Drawing speed of the Browse list: 65,536 song rows (every tenth selected,
// texts long enough to need an ellipsis now and then) drawn offscreen one
// page of the list at a time, from the first page to the last, as a user
// scrolling through the whole list would see them. Reports the time per
// page and per row; a page must be drawn well within one 60 Hz frame.
#include "common/TextTable.h"
#include "library/FolderView.h"
#include "library/ui/BrowseList.h"
#include "library/ui/BrowsePlacement.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include <string>

using namespace zarlo;

namespace {

constexpr int Rows = 65536;
constexpr int PageRows = 9; // the list at the top level: 163 pixels

TViewRows MakeView()
{
    TViewRows view;
    view.SetRowCount(Rows);
    for (int i = 0; i < Rows; ++i)
        view.SetSongRow(i, "Song title number " + std::to_string(i) + (i % 5 == 0 ? " with a long subtitle" : ""),
                        i % 7 == 0 ? "An Author With A Rather Long Name" : "Artist " + std::to_string(i % 997),
                        "3:25", i % 10 == 0 ? "y" : "n", static_cast<TSongId>(i + 1));
    return view;
}

void BM_DrawWholeListPageByPage(benchmark::State& state)
{
    const qreal dpr = static_cast<qreal>(state.range(0));
    static const TViewRows view = MakeView();
    QWidget page;
    TBrowseList list(view, &page);
    list.setGeometry(3, 3, 426, PageRows * BrowseRowHeight + 1);
    list.Model().Reset();
    QImage img(list.viewport()->size() * dpr, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    int64_t pages = 0;
    for (auto _ : state) {
        for (int top = 0; top < Rows; top += PageRows) {
            list.verticalScrollBar()->setValue(top);
            list.viewport()->render(&img);
            ++pages;
        }
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["per_page"] =
        benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["per_row"] = benchmark::Counter(static_cast<double>(pages) * PageRows,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DrawWholeListPageByPage)->Arg(1)->Arg(2)->ArgName("dpr")->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
