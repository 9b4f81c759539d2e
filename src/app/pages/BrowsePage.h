// The Browse page: the list of the current folder's subfolders and songs
// with the folder panels above it, the info line, the library and page
// buttons, and the player panel lying over its lower part.
#pragma once

#include "app/pages/Page.h"

#include "library/UndoHistory.h"
#include "media/FolderScan.h"

#include <optional>
#include <string>
#include <vector>

namespace zarlo {

class TBrowseList;
class TDiskFollower;
struct TDiskChanges;
class TDetailsCover;
class TDropFiles;
class TFindAsYouType;
class TFolderPanel;
class TPlayerPanel;
class TStripes;

class TBrowsePage : public TPage {
    Q_OBJECT
public:
    TBrowsePage(TAppState& state, IPageHost& host);

    // Back on this page: the list takes the keyboard focus.
    void PageShown() override { FocusList(); }
    // The list takes the keyboard focus, when it is on screen: after every
    // command, dialog and import, Enter and the arrow keys work on its rows.
    void FocusList();

    // The view rows built again from the library and the folder path, shown
    // from the top with the folder panels of the path; the list takes the
    // keyboard focus.
    void RefreshView();
    // At start-up with RESUME: the song open when the program last closed,
    // found by its stored path, is shown current in its folder and opened
    // paused at its position. A song no longer in the library is passed over
    // without a word.
    void ResumeLastSong();
    // Shows the view rows as they stand (RefreshView without the rebuild).
    void ShowView();
    // The info line shows the file name of the song in that view row.
    void ShowRowInfo(int row);
    // Places the list under the folder panels for the current level.
    void ArrangeBrowseList();
    // Enters the folder of the current row (a folder row); a song row starts
    // queue play.
    void OpenCurrentRow();
    void GoUpOneFolder();
    // Ctrl+Up and Backspace: one folder up, unless the queue is shown.
    void FolderUpKey();

    TBrowseList* List() const noexcept { return FList; }
    QLabel* InfoLine() const noexcept { return FInfoLine; }
    QLabel* FolderPanel(int i) const;
    TPlayerPanel* PlayerPanel() const noexcept { return FPlayerPanel; }
    int HoverCol() const;
    int HoverRow() const;

    // Library commands: an empty library without a file name; a library
    // file loaded or saved (asking for the name where there is none; Save
    // library as always asks, offering both kinds). A click on Save library
    // with Shift held is Save library as.
    void NewLibrary();
    void LoadLibraryFile();
    // Loads the named library (a file given on the command line), asking
    // first about unsaved changes as Load library does.
    void LoadLibraryNamed(const std::string& fileName);
    void SaveLibraryClicked();
    void SaveLibraryFile();
    void SaveLibraryAs();
    // Before the library's unsaved changes go (New library, Load library,
    // closing the window): asks whether to save them first. True when the
    // command may go on: nothing to save, Discard, or Save and the library
    // saved; false for Cancel and for a save dialog cancelled.
    bool ConfirmDiscardChanges();
    // Ctrl+Z and Ctrl+Shift+Z / Ctrl+Y: the last library change taken back
    // or made again, its folder shown with the rows it touched in sight.
    // Nothing while the queue is shown.
    void UndoChange();
    void RedoChange();
    // Page commands.
    void ShowConfigPage() { Host.ShowPage(pgConfig); }
    void ShowAboutPage() { Host.ShowPage(pgAbout); }
    void ShowExportPage() { Host.ShowPage(pgHtml); }
    // Selection and list editing.
    void ToggleCurrentMark();
    void ClearSelection();
    void DeleteItem();
    // Ctrl+0 .. Ctrl+5: the selected songs, or the current one, get that
    // many stars (one undo step).
    void RateSongs(int stars);
    // The list's current row one up or down.
    void SelectRowAbove();
    void SelectRowBelow();
    // Playing: the selection (or the current row) as the queue, random
    // play, and the queue shown in the list or hidden again.
    void PlaySelection();
    void PlayRandom();
    void ToggleQueueView();
    // Entry commands: the Add page set up for the current row, for moving
    // the selected entries, and songs added from the file dialog.
    void EditItem();
    // The tag page for the selected songs, or the current song when none
    // is selected (Ctrl+T, or Shift+click on Edit item).
    void EditTags();
    void EditItemClicked();
    void MoveSelected();
    void AddFiles();
    // Imports the files as new entries and rebuilds the view once; a file
    // that cannot be read stops the import there. Long imports show their
    // progress and take no other command meanwhile.
    void ImportSongFiles(const std::vector<std::string>& paths);
    TDropFiles* DropTarget() const noexcept { return FDropTarget; }
    // Find as you type (Ctrl+F, the magnifier): the search line opened over
    // the info line; closed (Escape), the folder view as it was, at the
    // same row. Nothing while the queue is shown or files are added.
    void OpenSearch();
    void CloseSearch();
    TFindAsYouType* Search() const noexcept { return FFind; }
    // The cover beside the song details box.
    TDetailsCover* DetailsCover() const noexcept { return FDetailsCover; }
    // Add folder: every MP3 file below the folder picked in the folder
    // dialog, imported by ImportFolders.
    void AddFolder();
    // Dropped paths (and those Add file(s) picks): files alone are imported
    // as by Add file(s); a drop with folders goes to ImportFolders;
    // playlists are opened through the window, their songs played as the
    // queue.
    void ImportDropped(const std::vector<std::string>& paths);
    // Imports the files and the MP3 files below the folders, in that order,
    // as one undo step: paths already in the library are left out, the
    // files are read on a few threads and committed in path order, a file
    // that cannot be read is skipped, and the progress window can cancel
    // (the entries imported until then stay). The folders are walked on a
    // thread of their own while the window answers; Cancel meanwhile adds
    // nothing. One message at the end names what was skipped. The threads
    // reading files (tests set one), and the walk of one folder (tests
    // hold it to see the window answer meanwhile).
    void ImportFolders(const std::vector<std::string>& items);
    static unsigned ImportThreads;
    static TFolderScan (*WalkFolder)(const std::string& folder, const TSongFileTypes& types,
                                      const TScanProgress& progress);
    bool Importing() const noexcept { return FImporting; }
    // Read tags again (the list's context menu from the menu key, Ctrl+R):
    // the selected entries, or else the current row's song or every entry
    // in its folder, read from their files again (ReadTagsAgain) as one
    // undo step of the texts that changed; the facts read stay. One message
    // names the files not found or not readable.
    void ReadTagsOfSongsAgain();
    static QKeySequence ReadTagsAgainKey();

    // The library and the disk (library/DiskChanges.h). Check library (F5):
    // the music folders walked once now, with the progress window and
    // Cancel, and what changed said at the end. Find moved songs (Shift+F5):
    // the music folders and a folder the user picks (a drive mounted
    // elsewhere) searched for the missing songs' files by audio identity;
    // those still missing may then be taken out, as one undo step.
    void CheckLibrary();
    void FindMovedSongs();
    void RemoveMissingSongs();
    // A walk of the music folders in the background, its changes committed
    // in small batches (at start and after a load).
    void WalkMusicFoldersSoon();
    TDiskFollower& Follower();

protected:
    // The player panel's moves, shows and hides: the list ends above it.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The page's keys (shortcuts while it is shown), each also named in the
    // tool tip of the button that does the same.
    void AddKeys();
    // The parts the constructor builds, in the order they lie on each other.
    void AddFolderPanels();
    void AddList();
    void AddSearch();
    void AddPlayerPanel();
    void AddListMenu();
    // The lines of a row's details box (the song file's details; a search
    // result's row also its folder), none for a row without them.
    std::optional<QStringList> RowDetails(int row) const;
    void ReadLibraryFile(const std::string& fileName);
    // Writes the library to the file in that kind; tells the user when a
    // .zlb file could not hold every text whole.
    void WriteLibrary(const std::string& fileName, TLibraryFormat format);
    void ShowUndoneChange(const std::optional<TUndoResult>& result);
    void ShowSearchResult();
    // The names a file dialog handed over whole; the others are named in a
    // message and left out.
    std::vector<std::string> KeepNamesPassedWhole(const std::vector<std::string>& names);
    // The folders among items become music folders (not for a .zlb library).
    void NoteMusicFolders(const std::vector<std::string>& items);
    // New library and Load library: no folders, nothing missing, no walk.
    void ForgetDisk();
    // The view after changes from the disk, kept where the user is.
    void ShowDiskChanges();
    // A walk with the progress window, its changes applied; none when
    // cancelled.
    TDiskChanges WalkWithProgress(const QString& caption, std::vector<std::string> searchOnly);
    // The flat lists of listened songs at the top level (BrowseViews.cpp):
    // the view v opened (its rows built anew, the current row kept when it
    // still lists the same song), closed, and its next part fetched.
    bool ListeningViewOpen() const noexcept { return FOpenView >= 0; }
    void OpenListeningView(int v);
    void ShowListeningView(bool keepCurrent);
    void CloseListeningView();
    void AddListeningViews();
    int ListeningRowsToFetch() const;
    void FetchListeningRows();

    TBrowseList* FList = nullptr;
    TStripes* FStripes = nullptr;
    TFolderPanel* FFolderPanels[3] = {};
    QLabel* FInfoLine = nullptr;
    TPlayerPanel* FPlayerPanel = nullptr;
    TDropFiles* FDropTarget = nullptr;
    // Writes a rating just set into the songs' files (WRITETAGS).
    void WriteRatings(const std::vector<int>& rows, int stars, TTableChange* change);
    bool FImporting = false;
    TFindAsYouType* FFind = nullptr;
    TDiskFollower* FFollower = nullptr;
    TDetailsCover* FDetailsCover = nullptr;
    int FOpenView = -1;             // the listening view shown, -1 for none
    std::vector<int> FListedRows;   // its library rows, in its order
};

} // namespace zarlo
