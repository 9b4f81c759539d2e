/*
 * Builds the list of songs to play, shows it in the view and works out what the player panel needs
 * around it. BuildPlayQueue fills the queue from the library, FillQueueView copies it into view
 * rows, and PickRandomRow finds a library song the queue does not hold yet. The rest are free
 * functions without shared state: position and time texts, the command line of another player, and
 * the steps by which the panel folds and unfolds.
 */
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
#include <string_view>
#include <unordered_set>
#include <utility>

namespace zarlo {

void TPlayQueue::Clear()
{
    // Identities and texts are kept in step, entry r of one belonging to row r of the other, so
    // both are emptied together.
    FIds.clear();
    FTexts.Clear();
    FPlaying = -1;
}

void TPlayQueue::Reserve(int n)
{
    FIds.reserve(static_cast<size_t>(std::max(n, 0)));
    FTexts.ReserveRows(n);
}

int TPlayQueue::NewRow()
{
    // The table's one row stands blank for an empty queue.
    return FIds.empty() ? 0 : FTexts.AddRow();
}

void TPlayQueue::Add(TSongId id, const TCellText* texts)
{
    std::string_view cells[LibraryFieldCount];
    std::copy(texts, texts + LibraryFieldCount, cells);
    // NewRow must run before the identity is added: it tells an empty queue by FIds, and would
    // otherwise leave the blank first row in place and add a second.
    FTexts.SetRow(NewRow(), cells, LibraryFieldCount);
    FIds.push_back(id);
}

void TPlayQueue::AddLibrarySong(const TLibrary& library, int index)
{
    TCellText texts[LibraryFieldCount];
    library.ReadTexts(index, texts);
    Add(library.IdAt(index), texts);
}

TSongId TPlayQueue::AddOutsideSong(const std::string_view* texts)
{
    // The song has no library row to take an identity from, so it gets a fresh one, which the
    // caller receives to know the entry by.
    const TSongId id = NewSongIds(1);
    FTexts.SetRow(NewRow(), texts, LibraryFieldCount);
    FIds.push_back(id);
    return id;
}

void BuildPlayQueue(const TLibrary& library, const TViewRows& view, int currentViewRow, bool queueShown,
                    TPlayQueue& queue)
{
    // The song under the cursor goes first, marked or not. While the queue itself is shown, or the
    // cursor is on a folder row or outside the view, there is no such song and just the marked
    // ones are queued.
    int current = -1;
    if (!queueShown && currentViewRow >= 0 && currentViewRow < view.RowCount() && !IsFolderRow(view, currentViewRow)) {
        const int row = ViewLibraryRow(library, view, currentViewRow);
        if (row < library.Count())
            current = row;
    }
    queue.Clear();
    if (current >= 0)
        queue.AddLibrarySong(library, current);
    // Marked songs follow in library order, not in the order of the view; the current one is
    // passed over because it already stands first.
    for (int r = 0; r < library.Count(); ++r)
        if (r != current && IsMarked(library.Text(lcMark, r)))
            queue.AddLibrarySong(library, r);
}

namespace {
// A path as the file system tells paths apart: letter case counts on
// Linux, where two files may differ only in it; not on Windows.
std::string PathKey(std::string_view path)
{
#ifdef _WIN32
    return FoldCase(path);
#else
    return std::string(path);
#endif
}
} // namespace

int PickRandomRow(const TLibrary& library, const TPlayQueue& queue, std::mt19937& rng)
{
    // An entry without a path names no song to play.
    std::unordered_set<std::string> played{std::string()};
    // Every path in the queue counts as used, whether or not its song has been played yet.
    // Comparing paths instead of identities also catches songs that were added from outside the
    // library.
    for (int r = 0; r < queue.Count(); ++r)
        played.insert(PathKey(queue.Text(lcPath, r)));
    std::vector<int> open;
    for (int r = 0; r < library.Count(); ++r)
        if (!played.contains(PathKey(library.Text(lcPath, r))))
            open.push_back(r);
    // Without this the upper bound below, size minus 1, would wrap round to a huge number.
    if (open.empty())
        return -1;
    std::uniform_int_distribution<size_t> pick(0, open.size() - 1);
    return open[pick(rng)];
}

void FillQueueView(const TPlayQueue& queue, TViewRows& view)
{
    view.Clear();
    // An empty queue still shows one row, left blank. A queue whose first title is empty also
    // shows just its first row, however many songs it holds.
    const int rows = queue.Empty() || queue.Text(lcTitle, 0).empty() ? 1 : queue.Count();
    view.SetRowCount(rows);
    if (queue.Empty())
        return;
    // Each row written whole, as one record: a queue may hold a million
    // songs, and the view is made again as each song starts.
    const TTextTable& texts = queue.Texts();
    TCellText queued[LibraryFieldCount];
    for (int j = 0; j < rows; ++j) {
        texts.ReadRow(j, queued);
        view.SetQueuedSongRow(j, queued[lcTitle], queued[lcAuthor], queued[lcInfo],
                              j == queue.Playing() ? ViewMarkPlaying : MarkNotSelected, queue.Id(j));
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
    // Dividing by 100.0 keeps fractions and avoids an overflow of value * 100: 25 of 200 is 12.5,
    // which gives 12. A value above max gives more than 100.
    return RoundHalfEven(value / (max / 100.0));
}

std::string NowPlayingLine(const std::string& title, int durationSeconds, int percent)
{
    // The time is derived from the whole percent, so it moves in steps: in a song of 600 seconds,
    // 13 percent is 78 seconds and 14 percent is 84.
    const int elapsed = RoundHalfEven(durationSeconds / 100.0 * percent);
    return FillIn(Tr("Player", "Now playing \"%1\" - %2 from %3"),
                  {title, FormatDurationColon(elapsed), FormatDurationColon(durationSeconds)});
}

TPlayerArguments AlternativePlayerArguments(const std::string& apLine, const std::string& path)
{
    // The line is split before the path is put in, so a path with spaces or quotes stays within
    // one argument.
    TSplitCommandLine split = SplitCommandLine(apLine);
    if (!split.Error.empty())
        return {{}, split.Error};
    bool marked = false;
    for (std::string& word : split.Words) {
        // Left to right over the word as written: a "###" that the path
        // itself holds is not replaced again.
        std::string out;
        size_t from = 0;
        // Each turn copies the text before the mark, then the path, and goes on behind the mark:
        // "-f=###" with "/m/a b.mp3" becomes "-f=/m/a b.mp3".
        for (size_t mark; (mark = word.find("###", from)) != std::string::npos; from = mark + 3) {
            out.append(word, from, mark - from);
            out += path;
            marked = true;
        }
        out.append(word, from);
        word = std::move(out);
    }
    // A line without any mark gets the path as its last argument.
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
    // Each multiple of 4 from the full top up to, but not including, the compact top gives one
    // step. Top grows by what Height loses, so the bottom edge stays where it is.
    for (int i = FullPanel.Top; i < CompactPanel.Top; ++i)
        if (i % 4 == 0) {
            g = {g.Top + 4, g.Height - 4};
            steps.push_back(g);
        }
    return steps;
}

std::vector<TPanelGeometry> UnfoldSteps(bool fromHidden)
{
    // Both starting shapes end at 189 (188 + 1 and 177 + 12), and each step keeps that sum. The
    // start is itself the first step; from 177 the next comes at n = 176 and is top 173, height
    // 16.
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
