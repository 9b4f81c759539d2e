#include "library/ListEditing.h"
#include "library/LibraryFile.h"

#include <utility>
#include <vector>

namespace zarlo {

namespace {

// The library entry a view row stands for, or -1 when it is none (folder
// rows, the blank row, a song that has left the library).
int LinkedRow(const TLibrary& library, const TViewRows& view, int row) { return ViewLibraryRow(library, view, row); }

} // namespace

bool ToggleMark(TLibrary& library, TViewRows& view, int row, TTableChange* change)
{
    const int lib = LinkedRow(library, view, row);
    if (lib < 0)
        return false;
    std::string mark(view.Cell(vcMark, row) == MarkNotSelected ? MarkSelected : MarkNotSelected);
    view.SetMark(row, mark);
    SetTableCell(library, lib, lcMark, std::move(mark), change);
    return true;
}

bool ClearSelection(TLibrary& library, bool queueShown, TTableChange* change)
{
    // A mark written into the blank row of an empty library would make it
    // count as an entry: a ghost row saved with the library and pushing the
    // next added song to row 1.
    if (!library.IsEmpty()) {
        for (int r = 0; r < library.Count(); ++r)
            SetTableCell(library, r, lcMark, MarkNotSelected, change);
        library.CompactIfWasteful(); // each unmarked row was written anew
    }
    return !queueShown;
}

bool DeleteItem(TLibrary& library, TViewRows& view, TFolderPath& path, int row, bool queueShown,
                TTableChange* change)
{
    if (queueShown || !ViewShowsRows(view) || row < 0 || row >= view.RowCount())
        return false;
    const int rows = library.Count();
    std::vector<char> drop(static_cast<size_t>(rows), 0);
    if (IsFolderRow(view, row)) {
        const int level = path.Level;
        if (level < 0 || level >= 3)
            return false; // no folder lies below the deepest level
        const TCellText name = view.Cell(vcTitle, row);
        const int nameCol = lcFolder1 + level;
        for (int r = 0; r < rows; ++r) {
            bool under = library.Text(nameCol, r) == name;
            for (int i = 0; i < level && under; ++i)
                under = library.Text(lcFolder1 + i, r) == path.Caption[i];
            drop[static_cast<size_t>(r)] = under;
        }
    } else {
        const int lib = LinkedRow(library, view, row);
        if (lib < 0)
            return false;
        for (int r = 0; r < rows; ++r)
            drop[static_cast<size_t>(r)] = IsMarked(library.Text(lcMark, r));
        drop[static_cast<size_t>(lib)] = 1;
    }
    if (change)
        change->RemoveRows(library, drop); // the rows go into the change
    else
        library.Remove(drop);

    BuildView(library, path, view);
    if (!ViewShowsRows(view)) {
        ResetFolderPath(path);
        BuildView(library, path, view);
    }
    return true;
}

int RowAbove(int current) { return current > 0 ? current - 1 : 0; }

int RowBelow(int current, int rowCount) { return current + 1 < rowCount ? current + 1 : current; }

bool StripesStartLight(int listTop) { return listTop == 3 || listTop == 37; }

} // namespace zarlo
