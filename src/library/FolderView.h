// The folder view of the Browse page: the folder path (the three folder
// levels the user has entered) and the view rows built from the library
// for it. Plain C++ over byte strings holding UTF-8; no toolkit.
// Functions here run on the user-interface thread; none of them locks.
#pragma once

#include "common/TextTable.h"
#include "library/Library.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// The columns of the Browse list: title (or folder name), author, info,
// mark, and a fifth that shows nothing (the list's layout has it).
enum TViewColumn { vcTitle = 0, vcAuthor, vcInfo, vcMark, vcLink };
constexpr int ViewColCount = 5;
// The texts a view row holds: the first four columns.
constexpr int ViewTextCount = 4;
// The mark of the shown queue's row whose song plays (the list draws it apart).
inline constexpr const char* ViewMarkPlaying = "p";

// The author that makes a song row a folder row (see TViewRows::SetSongRow).
inline constexpr const char* SongAsFolderAuthor = "%FOLDER%";

// What a view row stands for.
enum class TViewRowKind : uint8_t {
    Blank,  // the one row of an empty view
    Folder, // a folder below the current one; its name in vcTitle
    Song,   // a song of the library (its identity)
    QueuedSong, // a song of the shown queue (its identity in the queue)
    View,   // a flat list of songs at the top level (library/ListeningViews.h); its name in vcTitle
};

// The rows the Browse list shows: each of a kind, the song identity of a
// song row (of the library, or of the shown queue as the queue names it,
// whose songs need not be in the library; none for folder rows and blank
// rows), and the texts the list draws. There is always at least one row; an empty view is one blank
// row. Texts are kept in one compact record a row (common/TextTable.h).
class TViewRows {
public:
    TViewRows() = default;

    int RowCount() const noexcept { return FTexts.RowCount(); }
    // Blank for a row that does not exist.
    TViewRowKind Kind(int row) const noexcept
    {
        return row >= 0 && row < RowCount() ? FKinds[static_cast<size_t>(row)] : TViewRowKind::Blank;
    }
    bool IsFolder(int row) const noexcept { return Kind(row) == TViewRowKind::Folder; }
    // The library song of a song row (or of a song row shown as a folder
    // row); NoSongId for every other row, the shown queue's among them.
    TSongId Song(int row) const noexcept
    {
        const TViewRowKind kind = Kind(row);
        return kind != TViewRowKind::Blank && kind != TViewRowKind::QueuedSong ? FSongs[static_cast<size_t>(row)]
                                                                               : NoSongId;
    }
    // The song of a row of the shown queue, as the queue names it
    // (TPlayQueue::Id); NoSongId for every other row.
    TSongId QueuedSong(int row) const noexcept
    {
        return Kind(row) == TViewRowKind::QueuedSong ? FSongs[static_cast<size_t>(row)] : NoSongId;
    }
    // Text col of a row (vcTitle..vcMark; the fifth column and a row that
    // does not exist give an empty text).
    TCellText Cell(int col, int row) const noexcept
    {
        return col < ViewTextCount && row >= 0 && row < RowCount() ? FTexts.Cell(col, row) : TCellText();
    }
    // The folder's or the song's name (vcTitle).
    TCellText Name(int row) const noexcept { return Cell(vcTitle, row); }

    // One blank row.
    void Clear();
    // Rows past n go; blank rows are added up to n (at least 1).
    void SetRowCount(int n);
    void BlankRow(int row);
    // A folder row: name, no author or info, mark "n".
    void SetFolderRow(int row, std::string_view name);
    // A row that opens a flat list of songs: name, no author or info, mark "n".
    void SetViewRow(int row, std::string_view name);
    // A song row with its texts and the library song it stands for
    // (NoSongId for a song of the shown queue). A song whose author is
    // exactly SongAsFolderAuthor shows and is handled as a folder row
    // (entering it opens a folder named after its title); it keeps its song.
    void SetSongRow(int row, std::string_view title, std::string_view author, std::string_view info,
                    std::string_view mark, TSongId song);
    // A row of the shown queue: its texts and the song as the queue names
    // it (which the library's look-ups of Song do not follow). A song whose
    // author is SongAsFolderAuthor shows as a folder row, naming no song.
    void SetQueuedSongRow(int row, std::string_view title, std::string_view author, std::string_view info,
                          std::string_view mark, TSongId queued);
    void SetMark(int row, std::string_view mark)
    {
        FTopLevelOf = 0;
        FTexts.SetCell(vcMark, row, mark);
    }

    // The version (TLibrary::Version) of the library whose top level these
    // rows are as BuildView made them; 0 when they are anything else or
    // were changed since (every change of the rows sets it to 0).
    uint64_t TopLevelOf() const noexcept { return FTopLevelOf; }
    void SetTopLevelOf(uint64_t version) noexcept { FTopLevelOf = version; }

private:
    uint64_t FTopLevelOf = 0;
    TTextTable FTexts{ViewTextCount};
    std::vector<TViewRowKind> FKinds = std::vector<TViewRowKind>(1, TViewRowKind::Blank);
    std::vector<TSongId> FSongs = std::vector<TSongId>(1, NoSongId);
};

// Builds the view rows for the folder path (the rows RefreshView shows):
// first one folder row per folder name directly below the current folder, in
// the order of first occurrence, names that differ only in letter case merged
// into the first spelling; then one song row per entry that sits exactly in
// the current folder, in library order. An empty library or folder gives one
// blank row. An entry sits in the folder its folders name down to its first
// empty one: an entry with a gap, "A", "", "C", shows as a song of folder
// "A".
//   folder row: name, "", "", "n"
//   song row:   title, author, info, mark, and the song's identity
void BuildView(const TLibrary& library, const TFolderPath& path, TViewRows& view);

// The rows of the top level kept aside while the view shows something else
// (a folder below it, a search result), so that going back up costs no
// pass over the library while the library has not changed. What it keeps
// is the memory the top level's rows took while they were shown.
class TTopLevelRows {
public:
    // Keeps the view's rows when they are a top level as BuildView made it
    // (call before the rows are written anew); the view is left one blank
    // row then. Rows kept before go.
    void Keep(TViewRows& view);
    // The kept rows into view when they are the top level of library as it
    // is now, true then; false and nothing changed otherwise.
    bool Take(const TLibrary& library, TViewRows& view);
    // Lets the kept rows go.
    void Forget() { FRows = TViewRows(); }

private:
    TViewRows FRows;
};

// BuildView, the top level taken from kept when it holds it for library
// as it is, and the rows the view held kept there when they are a top
// level.
void BuildView(const TLibrary& library, const TFolderPath& path, TViewRows& view, TTopLevelRows& kept);
// Writes row viewRow of a view as the song row of the library song song,
// whose texts (as TLibrary::ReadTexts gives them) are libraryCells.
void SetSongRow(TViewRows& view, int viewRow, const TCellText* libraryCells, TSongId song);

// True when the view row is a folder row.
bool IsFolderRow(const TViewRows& view, int row);
// The library entry the view row's song is, or -1 when the row does not
// exist, is no song row of the library or its song has left the library.
int ViewLibraryRow(const TLibrary& library, const TViewRows& view, int row);
// The info line (lINFO) for a view row: the file-name part of the stored path
// of its library entry; blank for folder rows, the blank row and any row
// whose song is not in the library.
std::string RowInfoText(const TLibrary& library, const TViewRows& view, int row);

// True when the view has something to show: columns 0..2 of its first row
// are not all blank (an empty library or folder is one blank row). The
// Browse list is hidden otherwise.
bool ViewShowsRows(const TViewRows& view);

} // namespace zarlo
