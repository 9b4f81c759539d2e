// Ratings of songs: 0 (none) to 5 stars, set from the Browse page's keys on
// the selected songs or the current one. Plain C++; user-interface thread.
#pragma once

#include "library/FolderView.h"
#include "library/Library.h"

#include <string>
#include <vector>

namespace zarlo {

class TTableChange;

inline constexpr int MaxRating = 5;

// The library entries a rating key applies to, ascending: every selected
// entry when any is selected; else the song of the view's current row (none
// for a folder row, the blank row or a row of the shown queue).
std::vector<int> RatingTargets(const TLibrary& library, const TViewRows& view, int currentViewRow, bool queueShown);

// Gives the entries at rows stars (clamped to 0..MaxRating), each through
// change when there is one (one undo step). Returns the rows whose rating
// changed.
std::vector<int> SetRating(TLibrary& library, const std::vector<int>& rows, int stars, TTableChange* change);

// The lines of the song details box about listening to the library entry at
// row: its rating as five stars, filled ones first ("Rating: ★★★☆☆"), and
// its plays and skips; only what is known, none for a row of -1.
std::vector<std::string> ListeningLines(const TLibrary& library, int row);

} // namespace zarlo
