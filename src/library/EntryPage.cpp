#include "library/EntryPage.h"
#include "common/Text.h"

#include <algorithm>

namespace zarlo {

namespace {
constexpr bool Bk = true, Gy = false; // a label black or grey
constexpr bool Ed = true, Ro = false; // a field editable or read-only
} // namespace

// clang-format off
const TEntryLayoutDef EntryLayouts[EntryLayoutCount] = {
    // labels:       l1  l2  l3  l4  l5  l6  l7  l8   fields: path, title, author, info, folders 1..3
    /* elAll     */ {{Bk, Bk, Bk, Bk, Bk, Bk, Bk, Bk}, {Ed, Ed, Ed, Ed, Ed, Ed, Ed}},
    /* elFolders */ {{Gy, Gy, Gy, Gy, Gy, Bk, Bk, Bk}, {Ro, Ro, Ro, Ro, Ed, Ed, Ed}},
    /* elFolder1 */ {{Gy, Gy, Gy, Gy, Gy, Bk, Gy, Gy}, {Ro, Ro, Ro, Ro, Ed, Ro, Ro}},
    /* elFolder2 */ {{Gy, Gy, Gy, Gy, Gy, Gy, Bk, Gy}, {Ro, Ro, Ro, Ro, Ro, Ed, Ro}},
    /* elFolder3 */ {{Gy, Gy, Gy, Gy, Gy, Gy, Gy, Bk}, {Ro, Ro, Ro, Ro, Ro, Ro, Ed}},
};
// clang-format on

namespace {

void FoldersFromPath(TEntryPage& page, const TFolderPath& path)
{
    for (int i = 0; i < 3; ++i)
        page.Field[efFolder1 + i] = i < path.Level ? path.Caption[i] : std::string();
}

// The level (1..3) whose folder field a rename layout leaves editable.
int RenameLevel(TEntryLayout layout)
{
    switch (layout) {
    case elFolder2: return 2;
    case elFolder3: return 3;
    default: return 1;
    }
}

} // namespace

bool SetUpEditItem(TEntryPage& page, const TLibrary& library, const TViewRows& view, int viewRow,
                   const TFolderPath& path, bool queueShown)
{
    if (queueShown || viewRow < 0 || viewRow >= view.RowCount())
        return false;
    // An empty view is one blank row and its list is hidden.
    if (!ViewShowsRows(view))
        return false;

    if (IsFolderRow(view, viewRow)) {
        const TCellText name = view.Cell(vcTitle, viewRow);
        page.Mode = emRename;
        for (int f = efFilePath; f <= efAdd; ++f)
            page.Field[f].clear();
        FoldersFromPath(page, path);
        page.OldFolderName = name;
        const int level = std::min(path.Level, 2); // the level the renamed folder sits at, 0..2
        page.Layout = static_cast<TEntryLayout>(elFolder1 + level);
        page.Field[efFolder1 + level] = name;
        return true;
    }

    const int r = ViewLibraryRow(library, view, viewRow);
    if (r < 0 || r >= library.Count())
        return false;
    page.Mode = emEdit;
    page.EditedRow = r;
    page.Field[efFilePath] = library.Text(lcPath, r);
    page.Field[efTitle] = view.Cell(vcTitle, viewRow);
    page.Field[efAuthor] = view.Cell(vcAuthor, viewRow);
    page.Field[efAdd] = view.Cell(vcInfo, viewRow);
    for (int i = 0; i < 3; ++i)
        page.Field[efFolder1 + i] = library.Text(lcFolder1 + i, r);
    page.Layout = elAll;
    return true;
}

bool SetUpMoveSelected(TEntryPage& page, const TFolderPath& path, bool queueShown)
{
    if (queueShown)
        return false;
    for (int f = efFilePath; f <= efAdd; ++f)
        page.Field[f].clear();
    FoldersFromPath(page, path);
    page.Mode = emMove;
    page.Layout = elFolders;
    return true;
}

void CloseFolderGaps(std::string folders[3])
{
    int filled = 0;
    for (int i = 0; i < 3; ++i) {
        if (folders[i].empty())
            continue;
        if (filled != i)
            folders[filled].swap(folders[i]);
        ++filled;
    }
}

namespace {

// Sets the three folder cells of a row, the gaps closed.
void SetFolders(TLibrary& library, int r, std::string folders[3], TTableChange* change)
{
    CloseFolderGaps(folders);
    for (int i = 0; i < 3; ++i)
        SetTableCell(library, r, lcFolder1 + i, std::move(folders[i]), change);
}

} // namespace

namespace {

// Commits a new entry of these texts (see CommitNewEntry).
void CommitNewTexts(std::string_view title, std::string_view author, std::string_view info, std::string_view path,
                    const std::string* typedFolders, TLibrary& library, TTableChange* change)
{
    std::string folders[3];
    for (int i = 0; i < 3; ++i)
        folders[i] = TrimBlanks(typedFolders[i], 2);
    if (!library.IsEmpty()) {
        // A row of its own: written whole, as one record (a change takes an
        // added row out whole, so it keeps none of its cells).
        const int r = AddTableRow(library, change);
        CloseFolderGaps(folders);
        const std::string_view texts[LibraryFieldCount] = {title, author,     info,       MarkNotSelected,
                                                           path,  folders[0], folders[1], folders[2]};
        library.SetTexts(r, texts, LibraryFieldCount);
        return;
    }
    // The blank row of an empty library takes the entry, cell by cell, so a
    // change can give the blank row back. Facts an undone entry left on it
    // are no part of this one.
    const int r = 0;
    library.UpdateFacts(r, TSong());
    SetTableCell(library, r, lcTitle, std::string(title), change);
    SetTableCell(library, r, lcAuthor, std::string(author), change);
    SetTableCell(library, r, lcInfo, std::string(info), change);
    SetTableCell(library, r, lcMark, MarkNotSelected, change);
    SetTableCell(library, r, lcPath, std::string(path), change);
    SetFolders(library, r, folders, change);
}

} // namespace

void CommitNewSong(const TSong& song, TLibrary& library, TTableChange* change)
{
    const int row = library.IsEmpty() ? 0 : library.Count();
    CommitNewTexts(song.Title, song.Author, song.Info, song.Path, song.Folder, library, change);
    // The facts go with the song's row. (An undo takes an appended row out
    // whole; the blank row of an empty library gets its texts back and
    // keeps the facts, which no entry without a path uses.)
    if (!song.HasNoFacts())
        library.UpdateFacts(row, song);
}

void CommitNewEntry(const TEntryPage& page, TLibrary& library, TTableChange* change)
{
    CommitNewTexts(page.Field[efTitle], page.Field[efAuthor], page.Field[efAdd], page.Field[efFilePath],
                   &page.Field[efFolder1], library, change);
}

void CommitEntryPage(TEntryPage& page, TLibrary& library, TFolderPath& path, TTableChange* change)
{
    switch (page.Mode) {
    case emAdd: CommitNewEntry(page, library, change); break;
    case emEdit: {
        const int r = page.EditedRow;
        if (r >= 0 && r < library.Count()) {
            SetTableCell(library, r, lcTitle, page.Field[efTitle], change);
            SetTableCell(library, r, lcAuthor, page.Field[efAuthor], change);
            SetTableCell(library, r, lcInfo, page.Field[efAdd], change);
            SetTableCell(library, r, lcPath, page.Field[efFilePath], change);
            std::string folders[3];
            for (int i = 0; i < 3; ++i)
                folders[i] = TrimBlanks(page.Field[efFolder1 + i], 2);
            SetFolders(library, r, folders, change);
        }
        ResetFolderPath(path);
        break;
    }
    case emMove: {
        std::string typed[3] = {page.Field[efFolder1], page.Field[efFolder2], page.Field[efFolder3]};
        CloseFolderGaps(typed);
        for (int r = 0; r < library.Count(); ++r) {
            if (!IsMarked(library.Text(lcMark, r)))
                continue;
            for (int i = 0; i < 3; ++i)
                SetTableCell(library, r, lcFolder1 + i, typed[i], change);
        }
        ResetFolderPath(path);
        break;
    }
    case emRename: {
        const int level = RenameLevel(page.Layout);
        const std::string& newName = page.Field[efFolder1 + level - 1];
        for (int r = 0; r < library.Count(); ++r) {
            bool inPath = true;
            for (int i = 0; i + 1 < level && inPath; ++i)
                inPath = library.Text(lcFolder1 + i, r) == path.Caption[i];
            if (!inPath || library.Text(lcFolder1 + level - 1, r) != page.OldFolderName)
                continue;
            std::string folders[3] = {library.Text(lcFolder1, r), library.Text(lcFolder2, r), library.Text(lcFolder3, r)};
            folders[level - 1] = newName;
            SetFolders(library, r, folders, change);
        }
        break;
    }
    default: break;
    }
    // A folder moved or renamed wrote its rows anew.
    library.CompactIfWasteful();
}

} // namespace zarlo
