// Where the Browse list sits on its page, in pixels. Qt-free, so the
// placement can be tested without a window; the Browse list and the page use
// it.
#pragma once

#include "library/FolderView.h"

#include <algorithm>

namespace zarlo {

// Height in pixels of one row of the Browse list.
constexpr int BrowseRowHeight = 18;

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

} // namespace zarlo
