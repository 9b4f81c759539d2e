// The views of what listening taught: flat lists of songs shown at the
// Browse list's top level after the folders ("Recently added", "Most
// played", "Never played", "Top rated", "Missing songs"). Each is built anew
// from the library when it is opened or the library changes; it is shown as
// a search result is (BuildSearchView), a part at a time. Plain C++; the
// user-interface thread (a scan of a large library uses a second thread).
#pragma once

#include "library/FolderView.h"
#include "library/Library.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zarlo {

enum class TListeningView : uint8_t { RecentlyAdded, MostPlayed, NeverPlayed, TopRated, MissingSongs };
inline constexpr int ListeningViewCount = 5;

// The view's name as the list shows it (translated).
std::string ListeningViewName(TListeningView view);

// Songs added within the last RecentDays count as recently added.
inline constexpr int64_t RecentDays = 30;
// Songs of this rating and more count as top rated.
inline constexpr int TopRating = 4;

// Whether the file of a stored song path is there (the Browse page finds it
// as the player would).
using TSongFileExists = std::function<bool(const std::string& storedPath)>;

// The library rows a view lists, in its order:
//   Recently added: added within RecentDays before now, newest first;
//   Most played: played at least once, most plays first, then the latest
//     play first;
//   Never played: no play, in library order;
//   Top rated: TopRating stars and more, most stars first, then library order;
//   Missing songs: songs whose file is not there (exists), in library order.
// The blank entry of an empty library is in none; entries with the same
// sort key keep library order. now: seconds since 1970 (UTC).
std::vector<int> ListeningViewRows(const TLibrary& library, TListeningView view, int64_t now,
                                   const TSongFileExists& exists);

// Puts a row for each view after the folder rows of a top-level view (an
// empty library has none: its list stays hidden). A top level that
// BuildView made stays one (TViewRows::TopLevelOf), so it is kept aside and
// taken back with its view rows.
void AddListeningViewRows(const TLibrary& library, TViewRows& view);
// True when the view holds a row that opens a listening view.
bool HasListeningViewRows(const TViewRows& view);
// The view a row of the top-level view opens, or -1 for any other row.
int ListeningViewOfRow(const TViewRows& view, int row);

} // namespace zarlo
