#include "player/PlayQueue.h"

#include "common/CommandLine.h"
#include "common/Text.h"
#include "common/TextTable.h"
#include "common/Translate.h"
#include "library/FolderView.h"
#include "library/LibraryFile.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <unordered_set>
#include <utility>

namespace zarlo {

void BuildPlayQueue(const TLibrary& library, const TViewRows& view, int currentViewRow, bool queueShown,
                    TTextTable& qGrid)
{
    int current = -1;
    if (!queueShown && currentViewRow >= 0 && currentViewRow < view.RowCount() && !IsFolderRow(view, currentViewRow)) {
        const int row = ViewLibraryRow(library, view, currentViewRow);
        if (row < library.Count())
            current = row;
    }
    qGrid.Clear();
    auto append = [&](int libraryRow) {
        TCellText texts[LibraryColCount];
        library.ReadTexts(libraryRow, texts);
        std::string_view cells[LibraryColCount];
        std::copy(std::begin(texts), std::end(texts), cells);
        qGrid.SetRow(qGrid.RowCount() - 1, cells, LibraryColCount);
        qGrid.AddRow();
    };
    if (current >= 0)
        append(current);
    for (int r = 0; r < library.Count(); ++r)
        if (r != current && IsMarked(library.Text(lcMark, r)))
            append(r);
    if (qGrid.RowCount() > 1)
        qGrid.SetRowCount(qGrid.RowCount() - 1);
}

namespace {
// A path as the file system tells paths apart: letter case counts on
// Linux, where two files may differ only in it; not on Windows.
std::string PathKey(const std::string& path)
{
#ifdef _WIN32
    return FoldCase(path);
#else
    return path;
#endif
}
} // namespace

int PickRandomRow(const TLibrary& library, const TTextTable& qGrid, std::mt19937& rng)
{
    std::unordered_set<std::string> played;
    for (int r = 0; r < qGrid.RowCount(); ++r)
        played.insert(PathKey(qGrid.Cell(lcPath, r)));
    std::vector<int> open;
    for (int r = 0; r < library.Count(); ++r)
        if (!played.contains(PathKey(library.Text(lcPath, r))))
            open.push_back(r);
    if (open.empty())
        return -1;
    std::uniform_int_distribution<size_t> pick(0, open.size() - 1);
    return open[pick(rng)];
}

void FillQueueView(const TTextTable& qGrid, bool playingQueue, int playingRow, TViewRows& view)
{
    view.Clear();
    int rows = qGrid.RowCount() - 1;
    if (qGrid.Cell(lcTitle, 0).empty())
        rows = 1;
    else if (playingQueue)
        rows = qGrid.RowCount();
    view.SetRowCount(std::max(rows, 1));
    // Each row written whole, as one record: a queue may hold a million
    // songs, and the view is made again as each song starts. The queue's
    // songs are copies that need not be in the library: their rows name no
    // library song.
    std::vector<TCellText> queued(static_cast<size_t>(std::max(qGrid.ColCount(), vcInfo + 1)));
    for (int j = 0; j < view.RowCount(); ++j) {
        qGrid.ReadRow(j, queued.data());
        view.SetSongRow(j, queued[vcTitle], queued[vcAuthor], queued[vcInfo],
                        j == playingRow ? ViewMarkPlaying : MarkNotSelected, NoSongId);
    }
}

namespace {
// Rounds to the nearest whole number, a half to the even neighbour.
int RoundHalfEven(double x) { return static_cast<int>(std::nearbyint(x)); }
} // namespace

int PositionPercent(int value, int max)
{
    if (max <= 0)
        return 0;
    return RoundHalfEven(value / (max / 100.0));
}

std::string NowPlayingLine(const std::string& title, int durationSeconds, int percent)
{
    const int elapsed = RoundHalfEven(durationSeconds / 100.0 * percent);
    return FillIn(Tr("Player", "Now playing \"%1\" - %2 from %3"),
                  {title, FormatDurationColon(elapsed), FormatDurationColon(durationSeconds)});
}

TPlayerArguments AlternativePlayerArguments(const std::string& apLine, const std::string& path)
{
    TSplitCommandLine split = SplitCommandLine(apLine);
    if (!split.Error.empty())
        return {{}, split.Error};
    bool marked = false;
    for (std::string& word : split.Words) {
        // Left to right over the word as written: a "###" that the path
        // itself holds is not replaced again.
        std::string out;
        size_t from = 0;
        for (size_t mark; (mark = word.find("###", from)) != std::string::npos; from = mark + 3) {
            out.append(word, from, mark - from);
            out += path;
            marked = true;
        }
        out.append(word, from);
        word = std::move(out);
    }
    if (!marked)
        split.Words.push_back(path);
    return {std::move(split.Words), {}};
}

std::string PlayerLineErrorText(const std::string& apLine, const std::string& error)
{
    return FillIn(Tr("Player",
                     "The alternative player command line \"%1\" cannot be used: %2. Close the quote, or "
                     "put a backslash before it."),
                  {apLine, error});
}

std::vector<TPanelGeometry> FoldSteps()
{
    std::vector<TPanelGeometry> steps;
    TPanelGeometry g = FullPanel;
    for (int i = FullPanel.Top; i < CompactPanel.Top; ++i)
        if (i % 4 == 0) {
            g = {g.Top + 4, g.Height - 4};
            steps.push_back(g);
        }
    return steps;
}

std::vector<TPanelGeometry> UnfoldSteps(bool fromHidden)
{
    TPanelGeometry g = fromHidden ? TPanelGeometry{188, 1} : TPanelGeometry{177, 12};
    std::vector<TPanelGeometry> steps{g};
    for (int n = fromHidden ? 189 : 177; n >= FullPanel.Top; --n)
        if (n % 4 == 0) {
            g = {g.Top - 4, g.Height + 4};
            steps.push_back(g);
        }
    return steps;
}

} // namespace zarlo
