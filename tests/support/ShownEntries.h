// The library rows that some folder view shows: every folder reached from
// the top level through its folder rows, each view's song rows collected.
// For checking that no entry is out of every view.
#pragma once

#include "library/LibraryFile.h"

#include "library/FolderView.h"

#include <set>

namespace zarlo::test {

inline void CollectShownRows(const TLibrary& lib, const TFolderPath& path, std::set<int>& shown)
{
    TTextTable view(ViewColCount);
    BuildView(lib, path, view);
    for (int v = 0; v < view.RowCount(); ++v) {
        if (IsFolderRow(view, v)) {
            TFolderPath inner = path;
            if (EnterFolder(inner, view.Cell(vcTitle, v)))
                CollectShownRows(lib, inner, shown);
        } else if (ViewLibraryRow(view, v) >= 0) {
            shown.insert(ViewLibraryRow(view, v));
        }
    }
}

inline std::set<int> ShownRows(const TLibrary& lib)
{
    std::set<int> shown;
    CollectShownRows(lib, TFolderPath{}, shown);
    return shown;
}

} // namespace zarlo::test
