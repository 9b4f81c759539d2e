// Selection and editing in the Browse list: the selection mark of an entry,
// clearing every mark, deleting the current item (a song with every
// selected song, or a folder with what is filed under it), and the moves of
// the list's current row. Plain functions over the library table, the view
// rows and the folder path; the Browse page reads its controls, calls them
// and shows the result. Every function here is linear in the table. Given a
// change, the functions that alter the table note there what they alter, for
// the undo history.
#pragma once

#include "common/TextTable.h"
#include "library/FolderView.h"
#include "library/LibraryFile.h"
#include "library/UndoHistory.h"

namespace zarlo {

// Flips the mark of a song row: any mark other than exactly "n" (also a
// blank or foreign one) becomes "n", "n" becomes "y". The new mark goes into
// the view row and into its library row, so the view need not be rebuilt.
// Returns false, changing nothing, for a folder row, the blank row of an
// empty view, a row that does not exist and a row whose link does not lead
// into library.
bool ToggleMark(TLibrary& library, TViewRows& view, int row, TTableChange* change = nullptr);

// Sets every mark of the library to "n". Returns true when the view is to be
// rebuilt to show it: not while the queue is shown (the folder view shows
// the cleared marks at its next rebuild). An empty library is left as it is,
// so it stays empty.
bool ClearSelection(TLibrary& library, bool queueShown, TTableChange* change = nullptr);

// Delete item for the current view row; no question is asked.
//   Song row: its entry and every selected entry of the whole library, in
//     any folder, go.
//   Folder row: every entry filed under that folder in the current folder
//     path goes: the same folders above it (the path's captions) and the
//     row's name at the row's level, all compared exactly. A folder of the
//     same name under other parent folders is a different folder and stays;
//     selected entries elsewhere stay.
// Then the view is rebuilt for the folder path; when the rebuilt list would
// be hidden (the folder has become empty) the path goes back to the top
// level and the view is rebuilt there. Entries go in one pass over the table.
// Returns false, and changes nothing, while the queue is shown, when the
// list is hidden (empty view), and for a row that does not exist or whose
// link does not lead into library.
bool DeleteItem(TLibrary& library, TViewRows& view, TFolderPath& path, int row, bool queueShown,
                TTableChange* change = nullptr);

// The list's current row after Move up and Move down: one row up or down,
// staying on the first or last row. Nothing in the view or library moves.
int RowAbove(int current);
int RowBelow(int current, int rowCount);

// The stripes behind the list: true when the band at the top of the list
// area takes the lighter row colour, so that the bands continue the rows'
// alternation below a short list. True for list tops 3 and 37 (rows start on
// an even band), false for 20 and 54.
bool StripesStartLight(int listTop);

} // namespace zarlo
