// The folder view of the Browse page: the folder path (the three folder
// levels the user has entered) and the view rows built from the library
// for it. Plain C++ over byte strings holding UTF-8; no toolkit.
// Functions here run on the user-interface thread; none of them locks.
#pragma once

#include "common/TextTable.h"
#include "library/Library.h"

#include <string>

namespace zarlo {

// The current folder path of the Browse page: the captions of the three
// folder panels and the folder level (the number of visible panels, 0..3).
// Hidden panels have blank captions.
struct TFolderPath {
    std::string Caption[3];
    int Level = 0;
};

// Back to the top level: all captions blank, level 0.
void ResetFolderPath(TFolderPath& path);
// Hides the last visible panel and blanks its caption; nothing at level 0.
void FolderUp(TFolderPath& path);
// Shows the next panel with the given caption. Returns false, and changes
// nothing, at level 3.
bool EnterFolder(TFolderPath& path, const std::string& name);

// View (ShowGrid) columns, 5 in all: title (or folder name), author (or
// the folder marker), info, mark, and the library row a song row stands for.
enum TViewColumn { vcTitle = 0, vcAuthor, vcInfo, vcMark, vcLink };
// The mark of the shown queue's row whose song plays (the list draws it apart).
inline constexpr const char* ViewMarkPlaying = "p";
constexpr int ViewColCount = 5;
// Column 1 of a folder row.
inline constexpr const char* FolderMarker = "%FOLDER%";

// Builds the view rows for the folder path (the rows RefreshView shows):
// first one folder row per folder name directly below the current folder, in
// the order of first occurrence, names that differ only in letter case merged
// into the first spelling; then one song row per entry that sits exactly in
// the current folder, in library order. An empty library or folder gives one
// blank row. An entry sits in the folder its folders name down to its first
// empty one: an entry with a gap, "A", "", "C", shows as a song of folder
// "A". view is resized to ViewColCount columns if needed.
//   folder row: name, "%FOLDER%", "", "n", ""
//   song row:   title, author, info, mark, library row number in decimal
void BuildView(const TLibrary& library, const TFolderPath& path, TTextTable& view);
// Writes row viewRow of a view as the song row of library row libraryRow,
// whose texts (as TLibrary::ReadTexts gives them) are libraryCells.
void SetSongRow(TTextTable& view, int viewRow, const TCellText* libraryCells, int libraryRow);

// True when column 1 of the view row is exactly "%FOLDER%".
bool IsFolderRow(const TTextTable& view, int row);
// The library row number that column 4 of the view row holds, or -1 when the
// row does not exist or column 4 is no decimal number of zero or more.
// Callers still check the number against the library's row count.
int ViewLibraryRow(const TTextTable& view, int row);
// The info line (lINFO) for a view row: the file-name part of the stored path
// of its library row; blank for folder rows, the blank row and any row whose
// link is not an entry of the library.
std::string RowInfoText(const TLibrary& library, const TTextTable& view, int row);

// True when the view has something to show: columns 0..2 of its first row
// are not all blank (an empty library or folder is one blank row). The
// Browse list is hidden otherwise.
bool ViewShowsRows(const TTextTable& view);

} // namespace zarlo
