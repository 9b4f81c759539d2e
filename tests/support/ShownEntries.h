// The library rows that some folder view shows: every folder reached from
// the top level through its folder rows, each view's song rows collected.
// For checking that no entry is out of every view.
#pragma once

#include "library/LibraryFile.h"

#include "library/FolderView.h"

#include <set>
#include <string>
#include <vector>

namespace zarlo::test {

inline void CollectShownRows(const TLibrary& lib, const TFolderPath& path, std::set<int>& shown)
{
    TViewRows view;
    BuildView(lib, path, view);
    for (int v = 0; v < view.RowCount(); ++v) {
        if (IsFolderRow(view, v)) {
            TFolderPath inner = path;
            if (EnterFolder(inner, view.Cell(vcTitle, v)))
                CollectShownRows(lib, inner, shown);
        } else if (ViewLibraryRow(lib, view, v) >= 0) {
            shown.insert(ViewLibraryRow(lib, view, v));
        }
    }
}

// A view row as its four texts and, fifth, the library entry of its song
// in decimal ("" for none).
inline std::vector<std::string> ViewRowTexts(const TLibrary& lib, const TViewRows& view, int row)
{
    const int entry = ViewLibraryRow(lib, view, row);
    return {view.Cell(vcTitle, row), view.Cell(vcAuthor, row), view.Cell(vcInfo, row), view.Cell(vcMark, row),
            entry >= 0 ? std::to_string(entry) : std::string()};
}

// Makes a song row of view name a song that is in no library of the test
// (as a stale view does after the library changed), its texts kept.
inline void MakeRowStale(TViewRows& view, int row)
{
    static const TLibrary elsewhere;
    view.SetSongRow(row, view.Cell(vcTitle, row), view.Cell(vcAuthor, row), view.Cell(vcInfo, row),
                    view.Cell(vcMark, row), elsewhere.IdAt(0));
}

inline std::set<int> ShownRows(const TLibrary& lib)
{
    std::set<int> shown;
    CollectShownRows(lib, TFolderPath{}, shown);
    return shown;
}

} // namespace zarlo::test
