#include "library/ListEditing.h"
#include "library/LibraryFile.h"

#include <utility>
#include <vector>

namespace zarlo {

namespace {

// The library row a view row links to, or -1 when it links nowhere in
// mainGrid (folder rows, the blank row, a stale view).
int LinkedRow(const TTextTable& mainGrid, const TTextTable& view, int row)
{
    if (IsFolderRow(view, row))
        return -1;
    const int lib = ViewLibraryRow(view, row);
    return lib < mainGrid.RowCount() ? lib : -1;
}

// Removes every row whose drop flag is set, keeping the order of the rest:
// one pass that moves each kept row once (rows are swapped, not copied).
// With no row kept the table is one blank row, as after deleting the last
// row one by one.
void DropRows(TTextTable& table, const std::vector<char>& drop)
{
    int kept = 0;
    const int rows = table.RowCount();
    for (int r = 0; r < rows; ++r) {
        if (drop[static_cast<size_t>(r)])
            continue;
        if (kept != r)
            table.Row(kept).swap(table.Row(r));
        ++kept;
    }
    if (kept == 0) {
        table.SetRowCount(1);
        table.BlankRow(0);
    } else {
        table.SetRowCount(kept);
    }
}

} // namespace

bool ToggleMark(TTextTable& mainGrid, TTextTable& view, int row, TTableChange* change)
{
    const int lib = LinkedRow(mainGrid, view, row);
    if (lib < 0)
        return false;
    std::string mark(view.Cell(vcMark, row) == MarkNotSelected ? MarkSelected : MarkNotSelected);
    view.Cell(vcMark, row) = mark;
    SetTableCell(mainGrid, lib, lcMark, std::move(mark), change);
    return true;
}

bool ClearSelection(TTextTable& mainGrid, bool queueShown, TTableChange* change)
{
    // A mark written into the blank row of an empty library would make it
    // count as an entry: a ghost row saved with the library and pushing the
    // next added song to row 1.
    if (!LibraryIsEmpty(mainGrid)) {
        for (int r = 0; r < mainGrid.RowCount(); ++r)
            SetTableCell(mainGrid, r, lcMark, MarkNotSelected, change);
        mainGrid.CompactIfWasteful(); // each unmarked row was written anew
    }
    return !queueShown;
}

bool DeleteItem(TTextTable& mainGrid, TTextTable& view, TFolderPath& path, int row, bool queueShown,
                TTableChange* change)
{
    if (queueShown || TableIsEmpty(view, 3) || row < 0 || row >= view.RowCount())
        return false;
    const int rows = mainGrid.RowCount();
    std::vector<char> drop(static_cast<size_t>(rows), 0);
    if (IsFolderRow(view, row)) {
        const int level = path.Level;
        if (level < 0 || level >= 3)
            return false; // no folder lies below the deepest level
        const TCellText name = view.Cell(vcTitle, row);
        const int nameCol = lcFolder1 + level;
        for (int r = 0; r < rows; ++r) {
            const auto& cells = mainGrid.Row(r);
            bool under = cells[static_cast<size_t>(nameCol)] == name;
            for (int i = 0; i < level && under; ++i)
                under = cells[static_cast<size_t>(lcFolder1 + i)] == path.Caption[i];
            drop[static_cast<size_t>(r)] = under;
        }
    } else {
        const int lib = LinkedRow(mainGrid, view, row);
        if (lib < 0)
            return false;
        for (int r = 0; r < rows; ++r)
            drop[static_cast<size_t>(r)] = IsMarked(mainGrid.Cell(lcMark, r));
        drop[static_cast<size_t>(lib)] = 1;
    }
    if (change)
        change->RemoveRows(mainGrid, drop); // the rows go into the change
    else
        DropRows(mainGrid, drop);

    BuildView(mainGrid, path, view);
    if (!ViewShowsRows(view)) {
        ResetFolderPath(path);
        BuildView(mainGrid, path, view);
    }
    return true;
}

int RowAbove(int current) { return current > 0 ? current - 1 : 0; }

int RowBelow(int current, int rowCount) { return current + 1 < rowCount ? current + 1 : current; }

bool StripesStartLight(int listTop) { return listTop == 3 || listTop == 37; }

} // namespace zarlo
