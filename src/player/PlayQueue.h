// The play queue: the songs to play as a list of song identities, with the
// one that plays; and the texts playback shows, as plain functions over the
// library, the view rows and the queue. Plain C++; used on the
// user-interface thread only.
#pragma once

#include "common/TextTable.h"
#include "library/FolderView.h"
#include "library/Library.h"

#include <random>
#include <string>
#include <vector>

namespace zarlo {

// The queue: song identities in play order and the place of the one that
// plays. Each song's eight texts are recorded as it joins, so it plays and
// shows as it was queued whatever the library does meanwhile: an entry
// deleted, edited, undone, or another library loaded (no change of the
// library has to tell the queue). A library song keeps its identity here;
// a song that is in no library (a playlist's) gets a new one, which no
// library ever hands out. The records are one compact text record a song,
// as the library's: a queue of a million songs stays small.
class TPlayQueue {
public:
    // Songs in the queue, 0 up.
    int Count() const noexcept { return static_cast<int>(FIds.size()); }
    bool Empty() const noexcept { return FIds.empty(); }
    TSongId Id(int place) const noexcept { return FIds[static_cast<size_t>(place)]; }
    // Text col (TLibraryColumn) of the song at place, as recorded.
    TCellText Text(int col, int place) const noexcept { return FTexts.Cell(col, place); }
    // The recorded texts in queue order (one blank row when empty), for the
    // export, which reads every song's texts in order.
    const TTextTable& Texts() const noexcept { return FTexts; }
    // The place of the song that plays; -1 for none.
    int Playing() const noexcept { return FPlaying; }
    void SetPlaying(int place) noexcept { FPlaying = place; }

    // No song; none plays.
    void Clear();
    void Reserve(int n);
    // Appends the library's entry at index: its identity and its texts as
    // they are now.
    void AddLibrarySong(const TLibrary& library, int index);
    // Appends a song with its identity and eight texts (room for
    // LibraryFieldCount).
    void Add(TSongId id, const TCellText* texts);
    // Appends a song that is in no library, of eight texts (room for
    // LibraryFieldCount), under a new identity; returns the identity.
    TSongId AddOutsideSong(const std::string_view* texts);

private:
    std::vector<TSongId> FIds;
    TTextTable FTexts{LibraryFieldCount}; // row i: the texts of song i
    int FPlaying = -1;

    int NewRow();
};

// Play file(s): the queue becomes the current view row's song (when that row
// is a song row of the folder view, i.e. not a folder row and the queue is
// not shown) followed by every selected library entry in library order, a
// selected current song only once. Nothing to queue gives an empty queue.
void BuildPlayQueue(const TLibrary& library, const TViewRows& view, int currentViewRow, bool queueShown,
                    TPlayQueue& queue);

// Random play's pick: a library entry whose stored path is in no queued
// song (paths compared as the file system does: exactly on Linux, ignoring
// letter case on Windows) and is not empty; each such entry is equally
// likely. -1 when no such entry is left.
int PickRandomRow(const TLibrary& library, const TPlayQueue& queue, std::mt19937& rng);

// The rows the Browse list shows while the queue is shown: title, author and
// info of each queued song, mark "n" (ViewMarkPlaying on the queue's playing
// song). The rows name no library song, as the info line and the editing
// commands see them: a queued song need not be in the library. One row when
// the queue is empty (a blank row) or its first song has no title; every
// song otherwise.
void FillQueueView(const TPlayQueue& queue, TViewRows& view);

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
