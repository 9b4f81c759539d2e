// Where the Browse list sits on its page, in pixels. Qt-free, so the
// placement can be tested without a window; the Browse list and the page use
// it.
#pragma once

#include "library/FolderView.h"
#include "skin/RowHeight.h"

#include <algorithm>

namespace zarlo {

// Where the Browse list sits on its page: hidden when columns 0..2 of the
// first view row are blank; top 3, 20, 37, 54 for levels 0..3 (20 while the
// queue is shown); height row count x 18 + 1, at most 166 - top.
struct TListPlacement {
    bool Visible;
    int Top;
    int Height;
};
inline TListPlacement ArrangeBrowseList(const TViewRows& view, int level, bool queueShown)
{
    static constexpr int LevelTop[4] = {3, 20, 37, 54};
    TListPlacement p;
    p.Visible = ViewShowsRows(view);
    p.Top = queueShown ? 20 : LevelTop[std::clamp(level, 0, 3)];
    const long long height = static_cast<long long>(view.RowCount()) * BrowseRowHeight + 1;
    p.Height = static_cast<int>(std::min<long long>(height, 166 - p.Top));
    return p;
}

// While the player panel lies over the lower part of the list (its top
// above the list's bottom, both in page pixels), the list ends with the last
// whole row above the panel: scrolling then brings every row into sight,
// and no row is left cut at the panel's edge.
inline TListPlacement EndListAbove(TListPlacement p, int coverTop)
{
    if (p.Top + p.Height <= coverTop)
        return p;
    const int rows = std::max(coverTop - p.Top - 1, 0) / BrowseRowHeight;
    p.Height = rows * BrowseRowHeight + 1;
    return p;
}

// The scroll mark at the list's right edge: a bar over the list's height
// whose length is the shown part of the rows and whose place is where the
// shown rows stand among them. Shown only when the list holds more rows
// than it shows. Top and Height in pixels of the track; a bar is never
// shorter than minHeight (a long list keeps a mark that can be seen).
struct TScrollMark {
    bool Shown;
    int Top;
    int Height;
};
inline TScrollMark PlaceScrollMark(int totalRows, int shownRows, int firstShown, int trackHeight, int minHeight)
{
    if (shownRows <= 0 || totalRows <= shownRows || trackHeight <= 0)
        return {false, 0, 0};
    const long long track = trackHeight;
    const int height =
        static_cast<int>(std::clamp<long long>(track * shownRows / totalRows, std::min(minHeight, trackHeight), track));
    const int last = totalRows - shownRows;
    const long long first = std::clamp(firstShown, 0, last);
    const int top = static_cast<int>(((track - height) * first + last / 2) / last);
    return {true, top, height};
}

} // namespace zarlo
