// The Browse page's listening views: "Recently added", "Most played" and the
// others, rows at the top level after the folders that open a flat list of
// songs. The list plays (Enter), marks (Space) and shows details as a
// search result does; Escape, Backspace or Folder up go back to the top
// level. An open view is built anew whenever the library changes. The views
// are shown for a library kept in a database file, the one kind that keeps
// what they list.
#include "app/pages/BrowsePage.h"

#include "app/AppState.h"
#include "library/LibrarySearch.h"
#include "library/ListeningViews.h"
#include "library/SongLocation.h"
#include "library/ui/BrowseList.h"
#include "player/ListeningCounts.h"
#include "skin/SkinWidgets.h"

#include <QScrollBar>

#include <algorithm>
#include <filesystem>

namespace zarlo {

namespace {
// Rows of a view put into the list at a time.
constexpr size_t ViewPart = 2048;
} // namespace

void TBrowsePage::AddListeningViews()
{
    // Only a database library keeps what the views list (dates added,
    // counts, ratings): a library of records shows its folders alone.
    if (S.FolderPath.Level != 0 || S.QueueShown)
        return;
    if (S.LibraryFormat == TLibraryFormat::Database)
        AddListeningViewRows(S.Library, S.ViewRows);
    else if (HasListeningViewRows(S.ViewRows))
        BuildView(S.Library, S.FolderPath, S.ViewRows); // a top level kept while the library was a database's
}

void TBrowsePage::OpenListeningView(int v)
{
    FOpenView = v;
    ShowListeningView(false);
}

void TBrowsePage::ShowListeningView(bool keepCurrent)
{
    const TSongId current = keepCurrent ? S.ViewRows.Song(FList->CurrentRow()) : NoSongId;
    // A missing song is one whose file the player would not find.
    const TSongFileExists exists = [this](const std::string& stored) {
        std::error_code error;
        return std::filesystem::exists(LocateSongFile(stored, S.Settings.AbsPath, S.Settings.AltDrive, S.AppFolder),
                                       error);
    };
    FListedRows = ListeningViewRows(S.Library, static_cast<TListeningView>(FOpenView), UnixTimeNow(), exists);
    // The top level is kept for going back to it.
    S.TopLevelRows.Keep(S.ViewRows);
    BuildSearchView(S.Library, FListedRows, S.ViewRows, ViewPart);
    FList->Model().Reset();
    FList->ForgetHoverCell();
    int row = 0;
    if (current != NoSongId) {
        const auto at = std::find_if(FListedRows.begin(), FListedRows.end(),
                                     [&](int r) { return S.Library.IdAt(r) == current; });
        if (at != FListedRows.end() && at - FListedRows.begin() < S.ViewRows.RowCount())
            row = static_cast<int>(at - FListedRows.begin());
    }
    FList->SetCurrentRow(row);
    FList->scrollTo(FList->model()->index(row, 0));
    FFolderPanels[0]->setText(FromLocal(ListeningViewName(static_cast<TListeningView>(FOpenView))));
    FFolderPanels[0]->setVisible(true);
    for (int i = 1; i < 3; ++i)
        FFolderPanels[i]->setVisible(false);
    ShowRowInfo(row);
    ArrangeBrowseList();
    FocusList();
}

void TBrowsePage::CloseListeningView()
{
    const int v = FOpenView;
    FOpenView = -1;
    std::vector<int>().swap(FListedRows);
    BuildView(S.Library, S.FolderPath, S.ViewRows, S.TopLevelRows);
    ShowView();
    // The view's own row is current again.
    for (int r = 0; r < S.ViewRows.RowCount(); ++r)
        if (ListeningViewOfRow(S.ViewRows, r) == v) {
            FList->SetCurrentRow(r);
            ShowRowInfo(r);
            break;
        }
}

int TBrowsePage::ListeningRowsToFetch() const
{
    const size_t shown = static_cast<size_t>(S.ViewRows.RowCount());
    return static_cast<int>(FListedRows.size() > shown ? std::min(FListedRows.size() - shown, ViewPart) : 0);
}

void TBrowsePage::FetchListeningRows()
{
    ExtendSearchView(S.Library, FListedRows, S.ViewRows, static_cast<size_t>(S.ViewRows.RowCount()) + ViewPart);
}

} // namespace zarlo
