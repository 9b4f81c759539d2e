// The Browse page's commands that change songs in place: marks, ratings,
// the tag page's songs, and showing where an undone or redone step
// changed the library.
#include "app/pages/BrowsePage.h"
#include "app/ControlNames.h"
#include "app/ErrorGuard.h"
#include "app/pages/DetailsCover.h"
#include "app/pages/FindAsYouType.h"
#include "app/pages/PlayerPanel.h"
#include "common/AtomicFile.h"
#include "common/FileError.h"
#include "common/FileReader.h"
#include "common/Paths.h"
#include "common/Translate.h"
#include "library/LibraryCharset.h"
#include "library/ListEditing.h"
#include "library/ListeningViews.h"
#include "library/Ratings.h"
#include "media/TagWrite.h"
#include "media/SongTagWrite.h"
#include "app/pages/SongFileWriting.h"
#include "library/SongLocation.h"
#include "library/SongPath.h"
#include "library/ui/BrowseList.h"
#include "media/CueSongs.h"
#include "media/FolderImport.h"
#include "media/Import.h"
#include "media/SongDetails.h"
#include "platform/Dialogs.h"
#include "platform/DropFiles.h"
#include "platform/Fonts.h"
#include "skin/ImageButton.h"
#include "skin/SkinWidgets.h"
#include "library/LibraryFile.h"
#include "library/LibraryLoad.h"
#include "library/LibrarySearch.h"
#include "platform/WorkProgress.h"
#include <QCoreApplication>
#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QShortcut>
#include <algorithm>

#include <algorithm>
#include <memory>
#include <vector>

namespace zarlo {

// The result's folder and rows decide what the page shows: the folder path is moved first, the
// view is built from it, and only then is a row looked up, because row numbers from the old view
// mean nothing in the new one.
void TBrowsePage::ShowUndoneChange(const std::optional<TUndoResult>& result)
{
    if (!result)
        return;
    ShowLibraryChanged();
    S.FolderPath = NearestShownFolder(S.Library, result->Where);
    RefreshView();
    FList->ForgetHoverCell();
    // This is a row of the view, not of the library. When it is negative no shown row is made
    // current here, and the list stays as RefreshView left it.
    const int v = FirstViewRowShowingChange(S.Library, S.ViewRows, S.FolderPath, result->Rows);
    if (v >= 0) {
        FList->SetCurrentRow(v);
        FList->scrollTo(FList->model()->index(v, 0));
        ShowRowInfo(v);
    }
    // Song files the step wrote that could not be put back.
    if (!result->OutsideProblems.empty())
        Host.Dialogs().ShowMessage(result->OutsideProblems);
}

// Only the one row is redrawn, and only when ToggleMark reports a change.
void TBrowsePage::ToggleCurrentMark()
{
    const int row = FList->CurrentRow();
    bool changed = false;
    ChangeLibrary(TUndoKind::ToggleMark,
                  [&](TTableChange* change) { changed = ToggleMark(S.Library, S.ViewRows, row, change); });
    if (changed)
        FList->Model().RowChanged(row);
}

void TBrowsePage::ClearSelection()
{
    bool changed = false;
    // The zarlo:: prefix is needed: a plain ClearSelection would name this member function, which
    // takes no arguments.
    ChangeLibrary(TUndoKind::ClearSelection,
                  [&](TTableChange* change) { changed = zarlo::ClearSelection(S.Library, S.QueueShown, change); });
    if (changed)
        Host.RefreshView();
}

// The songs are picked before the undo step begins; the library change and the file writes then
// share that one step.
void TBrowsePage::RateSongs(int stars)
{
    if (FImporting)
        return;
    const std::vector<int> targets = RatingTargets(S.Library, S.ViewRows, FList->CurrentRow(), S.QueueShown);
    std::vector<int> changed;
    ChangeLibrary(TUndoKind::Rate, [&](TTableChange* change) {
        // Only the rows SetRating returns are passed on, so a song it leaves out has no file
        // written for it either.
        changed = SetRating(S.Library, targets, stars, change);
        WriteRatings(changed, stars, change);
    });
    if (changed.empty())
        return;
    if (ListeningViewOpen())
        ShowListeningView(true); // a rating may take a song into or out of the view
    else
        FList->viewport()->update();
}

// One write is prepared per row, and all of them are handed over in a single WriteSongFiles call.
void TBrowsePage::WriteRatings(const std::vector<int>& rows, int stars, TTableChange* change)
{
    // With WRITETAGS the rating goes into the files through the tag writer
    // (journal-safe, undone with the step), as the tag page's edits do.
    if (!S.Settings.WriteTags || rows.empty())
        return;
    TTagChanges c;
    // The value is held to 0..MaxRating, so -1 would be written as 0.
    c.Rating = std::clamp(stars, 0, MaxRating);
    std::vector<TSongTagWrite> writes;
    for (int row : rows) {
        const TSong song = S.Library.SongAt(row);
        writes.push_back(SongTagWriteOf(song, SongFileOf(S, song), c));
    }
    std::unique_ptr<TSongFileWrites> files = WriteSongFiles(window(), S, Host.Dialogs(), writes);
    // The change takes ownership of the file writes. Without a change to attach to, they are
    // released when this method returns.
    if (files && change)
        change->Attach(std::move(files));
}

// Marked songs are gathered from the whole library, not just the shown folder, in library row
// order.
void TBrowsePage::EditTags()
{
    if (S.QueueShown)
        return;
    std::vector<TSongId> songs;
    for (int r = 0; r < S.Library.Count(); ++r)
        if (IsMarked(S.Library.Text(lcMark, r)))
            songs.push_back(S.Library.IdAt(r));
    // The current row counts only when nothing is marked; a negative library row adds no song.
    if (songs.empty())
        if (const int r = ViewLibraryRow(S.Library, S.ViewRows, FList->CurrentRow()); r >= 0)
            songs.push_back(S.Library.IdAt(r));
    if (songs.empty())
        return;
    // The list is stored before the page is switched, so it is already in the shared state when
    // the tag page is shown.
    S.TagSongs = std::move(songs);
    Host.ShowPage(pgTags);
}

} // namespace zarlo
