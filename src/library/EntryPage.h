// The song entry page without its widgets: the eight fields of one library
// entry, what the next commit does with them (add, edit one entry, move the
// selected entries, rename a folder), the five layouts of the page, and the
// set-ups and the commit against the library table. Plain C++ over UTF-8
// byte strings; the Add page only shows this state and reads it back.
#pragma once

#include "common/TextTable.h"
#include "library/FolderView.h"
#include "library/LibraryFile.h"
#include "library/UndoHistory.h"

#include <cstdint>
#include <string>

namespace zarlo {

// The seven edit fields of the page, in their order from the top.
enum TEntryField { efFilePath = 0, efTitle, efAuthor, efAdd, efFolder1, efFolder2, efFolder3 };
constexpr int EntryFieldCount = 7;

// What the user may type into each field (characters; the file name takes
// as many as a path of the library file holds); a text the program puts into
// a field stays whole and is committed whole.
constexpr int EntryFieldLimit[EntryFieldCount] = {255, 30, 25, 5, 30, 30, 30};

// The eight labels l1..l8: one per field, and l5 "(by default song
// duration)" beside the info field.
constexpr int EntryLabelCount = 8;

// The five layouts of the page.
enum TEntryLayout { elAll = 0, elFolders, elFolder1, elFolder2, elFolder3 };
constexpr int EntryLayoutCount = 5;

// A layout as data: which labels are black (the rest grey) and which fields
// accept typing (the rest are read-only in the page colour).
struct TEntryLayoutDef {
    bool LabelBlack[EntryLabelCount];
    bool Editable[EntryFieldCount];
};
extern const TEntryLayoutDef EntryLayouts[EntryLayoutCount];

// What the next commit does (FEntryMode).
enum TEntryMode : int16_t { emAdd = 0, emEdit = 1, emMove = 2, emRename = 3 };

// The page's texts and state. Mode starts as add and keeps its value after a
// commit or a cancel; the texts stay until the next set-up or import.
struct TEntryPage {
    std::string Field[EntryFieldCount];
    int16_t Mode = emAdd;      // FEntryMode
    int EditedRow = -1;        // library row of the entry being edited (edit)
    std::string OldFolderName; // FOldFolderName (rename)
    TEntryLayout Layout = elAll;
};

// Edit item on the current view row. Does nothing and returns false while
// the queue is shown or the view is empty (its list hidden). A song row
// fills the page from its library row for editing (layout elAll); a folder
// row sets the page up for renaming that folder at the level below the
// current folder path (elFolder1..3). A song row whose library row does not
// exist does nothing either. Returns true when the page is to be shown.
bool SetUpEditItem(TEntryPage& page, const TLibrary& library, const TViewRows& view, int viewRow,
                   const TFolderPath& path, bool queueShown);

// Move selected items: the folder fields from the current folder path, the
// other fields empty, layout elFolders. False (nothing changed) while the
// queue is shown. It does not ask whether any entry is selected.
bool SetUpMoveSelected(TEntryPage& page, const TFolderPath& path, bool queueShown);

// Applies the page to the library table by its mode:
//   add:    a new entry by AppendEntry; mark "n"; folders trimmed of blanks.
//   edit:   title, author, info and path as typed, folders trimmed, the mark
//           kept; then back to the top level.
//   move:   every selected entry gets the three folder texts as typed; marks
//           stay; then back to the top level.
//   rename: every entry in the current folder path (its parent folders equal
//           the path's captions exactly) whose folder at the renamed level
//           is exactly the old name gets the new text as typed; the path
//           stays. Entries under other parent folders keep their names.
// No entry is left with an empty folder above a filled one, where no view
// would show it: the folders below such a gap move up to close it (add,
// edit and move); a folder renamed to nothing removes that level for its
// entries, the folders below it moving up.
// The caller rebuilds the view afterwards. Nothing is validated. Given a
// change, the cells set are noted there (see UndoHistory.h).
void CommitEntryPage(TEntryPage& page, TLibrary& library, TFolderPath& path, TTableChange* change = nullptr);

// The commit of the add mode alone.
void CommitNewEntry(const TEntryPage& page, TLibrary& library, TTableChange* change = nullptr);
// The same for a song made from a file (what an import runs for each file):
// its title, author, info and path, mark "n", its folders trimmed of blanks
// and without gaps; the other fields of the song with the new entry when it
// has any (TSong::HasNoFacts).
void CommitNewSong(const TSong& song, TLibrary& library, TTableChange* change = nullptr);

// The three folders with every empty one moved below the filled ones, the
// filled ones keeping their order: ("", "Z", "") gives ("Z", "", "").
void CloseFolderGaps(std::string folders[3]);

} // namespace zarlo
