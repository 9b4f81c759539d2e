// The play queue's tables and the texts playback shows, as plain functions
// over the library, the view rows and the queue table. The queue holds whole copies of library rows.
#pragma once

#include "common/TextTable.h"
#include "library/FolderView.h"
#include "library/Library.h"

#include <random>
#include <string>
#include <vector>

namespace zarlo {

// Play file(s): the queue becomes the current view row's song (when that row
// is a song row of the folder view, i.e. not a folder row and the queue is
// not shown) followed by every selected library row in library order, a
// selected current song only once. Nothing to queue gives one blank row.
void BuildPlayQueue(const TLibrary& library, const TViewRows& view, int currentViewRow, bool queueShown,
                    TTextTable& qGrid);

// Random play's pick: a library row whose stored path is in no queue row
// (paths compared as the file system does: exactly on Linux, ignoring
// letter case on Windows), the blank last row included; each such row is equally
// likely. -1 when no such row is left.
int PickRandomRow(const TLibrary& library, const TTextTable& qGrid, std::mt19937& rng);

// The rows the Browse list shows while the queue is shown: title, author and
// info of each queue row, mark "n" (ViewMarkPlaying on playingRow, the queue
// row whose song plays; -1 for none), no library link. One row when the
// first queue row has no title; every queue row during queue play; otherwise
// all but the last (random play's blank next row).
void FillQueueView(const TTextTable& qGrid, bool playingQueue, int playingRow, TViewRows& view);

// value / (max / 100) rounded to the nearest whole number, a half to the
// even neighbour (max 8, value 1: 12). 0 for a maximum of 0 or less.
int PositionPercent(int value, int max);

// "Now playing "<title>" - elapsed from total": elapsed is duration / 100 x
// percent, rounded like the percentage; both as minutes:seconds.
std::string NowPlayingLine(const std::string& title, int durationSeconds, int percent);

// The alternative player's arguments: apLine split into words as a shell
// splits them (SplitCommandLine, no shell started), then every "###" in a
// word replaced by the song's path, which is never split or interpreted; a
// line without "###" gets the path as its last argument. Error: why apLine
// cannot be split (an unbalanced quote), the arguments then empty.
struct TPlayerArguments {
    std::vector<std::string> Arguments;
    std::string Error;
};
TPlayerArguments AlternativePlayerArguments(const std::string& apLine, const std::string& path);

// The message for an alternative player's command line that cannot be split.
std::string PlayerLineErrorText(const std::string& apLine, const std::string& error);

// The player panel's places: full, compact (only the strip with the gauges
// shows) and the geometry after each step of its slides.
struct TPanelGeometry {
    int Top, Height;
    bool operator==(const TPanelGeometry&) const = default;
};
inline constexpr TPanelGeometry FullPanel{134, 55};
inline constexpr TPanelGeometry CompactPanel{178, 11};
// Folding from the full panel: eleven steps of 4 pixels down and 4 lower;
// the last is the compact strip.
std::vector<TPanelGeometry> FoldSteps();
// Unfolding: from hidden it starts at top 188, height 1 and takes fourteen
// steps; from the compact strip it starts at 177, 12 and takes eleven. The
// first entry is the start, the steps follow; the full panel comes after.
std::vector<TPanelGeometry> UnfoldSteps(bool fromHidden);

} // namespace zarlo
