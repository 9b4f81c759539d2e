#include "app/pages/BrowsePage.h"

#include "library/ui/BrowseList.h"
#include "platform/Dialogs.h"
#include "platform/DropFiles.h"
#include "app/ErrorGuard.h"
#include "common/FileIO.h"
#include "platform/Fonts.h"
#include "app/ImageButton.h"
#include "media/Import.h"
#include "library/ListEditing.h"
#include "app/pages/PlayerPanel.h"
#include "app/SkinWidgets.h"
#include "media/SongDetails.h"
#include "library/SongPath.h"
#include "library/LibraryCharset.h"
#include "library/SongLocation.h"
#include "platform/WorkProgress.h"

#include <QFrame>
#include <QLabel>

namespace zarlo {

namespace {

// Filters of the library dialogs: the program's library files, then all.
const char* const LibraryFilter = "ZARLO Library (*.zlb);;All files (*)";
// Filters of the song dialog: MP3 files first, then all.
const char* const SongFilter = "MP3 (*.mp3);;All files (*)";

// The buttons below the list and in the bar under it.
constexpr TButtonDef<TBrowsePage> Buttons[] = {
    {"bt11", 3, 168, 18, "Move up", &TBrowsePage::bt11Click},
    {"bt12", 409, 168, 20, "Move down", &TBrowsePage::bt12Click},
    {"Image1", 3, 190, 14, "Folder up", &TBrowsePage::FolderUpCmd},
    {"Image2", 40, 190, 36, "Play file(s)", &TBrowsePage::Image4Click},
    {"Image21", 60, 190, 52, "Play random files", &TBrowsePage::Image21Click},
    {"Image3", 104, 190, 34, "Save selected songs to playlist/HTML", &TBrowsePage::Image3Click},
    {"Image15", 152, 190, 40, "Add file(s)", &TBrowsePage::Image15Click},
    {"bt16", 172, 190, 12, "Delete item", &TBrowsePage::bt16Click},
    {"Image5", 192, 190, 38, "Edit item", &TBrowsePage::Image5Click},
    {"Image16", 212, 190, 42, "Move selected items", &TBrowsePage::Image16Click},
    {"btShowQ", 260, 190, 56, "Show/hide queue list", &TBrowsePage::btShowQClick},
    {"btClearSel", 280, 190, 58, "Clear selection", &TBrowsePage::btClearSelClick},
    {"Image7", 316, 190, 8, "Save library", &TBrowsePage::Image7Click},
    {"Image6", 336, 190, 6, "Load library", &TBrowsePage::Image6Click},
    {"Image10", 356, 190, 4, "New Library", &TBrowsePage::Image10Click},
    {"Image8", 389, 190, 22, "Configure", &TBrowsePage::Image8Click},
    {"Image9", 409, 190, 24, "About", &TBrowsePage::Image9Click},
};

} // namespace

TBrowsePage::TBrowsePage(TAppState& state, IPageHost& host) : TPage(state, host, "pgBrowse")
{
    auto* frame = new QFrame(this); // Shape2
    frame->setGeometry(2, 2, 428, 166);
    frame->setFrameShape(QFrame::Box);
    FStripes = new TStripes(this); // iPolosi
    FStripes->setObjectName(QStringLiteral("iPolosi"));
    FStripes->setGeometry(3, 3, 426, 164);

    const QFont panelFont = DesignFont(QStringLiteral("MS Sans Serif"), 11, true);
    for (int i = 0; i < 3; ++i) {
        FFolders[i] = new TFolderPanel(this);
        FFolders[i]->setObjectName(QStringLiteral("Folder%1").arg(i + 1));
        FFolders[i]->setGeometry(2, 2 + 17 * i, 428, 18);
        FFolders[i]->setFont(panelFont);
        FFolders[i]->hide();
        FFolders[i]->OnDoubleClick = [this] { Guard([this] { FolderUpCmd(); }); };
    }

    FList = new TBrowseList(S.ShowGrid, this);
    FList->setObjectName(QStringLiteral("ShowGrid"));
    FList->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11));
    FList->setGeometry(3, 3, 426, 19);
    // While the queue is shown the list's rows are no folder view.
    connect(FList, &TBrowseList::openRow, this, [this] {
        if (!S.QueueShown)
            Guard([this] { OpenCurrentRow(); });
    });
    connect(FList, &TBrowseList::folderUp, this, [this] {
        if (!S.QueueShown)
            Guard([this] { FolderUpCmd(); });
    });
    connect(FList, &TBrowseList::rowSelected, this, [this](int row) {
        if (!S.QueueShown)
            ShowRowInfo(row);
    });
    connect(FList, &TBrowseList::toggleMark, this, [this] {
        if (!S.QueueShown)
            Guard([this] { ToggleMarkCmd(); });
    });
    FList->QueueShown = [this] { return S.QueueShown; };
    FList->DetailsOf = [this](int row) -> std::optional<QStringList> {
        const std::optional<std::string> stored = StoredSongPath(S.MainGrid, S.ShowGrid, row);
        if (!stored)
            return std::nullopt;
        const auto lines =
            SongDetailsLines(LocateSongFile(*stored, S.Settings.AbsPath, S.Settings.AltDrive, S.AppFolder));
        if (!lines)
            return std::nullopt;
        QStringList out;
        for (const std::string& l : *lines)
            out << FromLocal(l);
        return out;
    };

    auto* bar = new QFrame(this); // Shape1
    bar->setGeometry(2, 167, 428, 22);
    bar->setFrameShape(QFrame::Box);

    FInfo = AddLabel(this, {"General Info", 24, 172, true});
    FInfo->setObjectName(QStringLiteral("lINFO"));
    FInfo->setTextFormat(Qt::PlainText); // a stored file name, never markup
    FInfo->setGeometry(24, 172, 385, 13);
    AddButtons<TBrowsePage>(this, Buttons);

    FPlayerPanel = new TPlayerPanel(S, Host, this);
    FPlayerPanel->CurrentRow = [this] { return FList->CurrentRow(); };
    // The queue's rows in the list, under the queue panel; the folder
    // panels come back with the next rebuild of the folder view.
    FPlayerPanel->ShowViewRows = [this] {
        FList->Model().Reset();
        FList->SetCurrentRow(0);
        for (TFolderPanel* f : FFolders)
            f->hide();
        ArrangeBrowseList();
    };

    // Files dropped on the page area while this page is shown are imported;
    // the other pages take no drops.
    FDrop = new TDropFiles(this);
    FDrop->OnFilesDropped = [this](const std::vector<std::string>& paths) {
        Guard([this, &paths] { ImportSongFiles(paths); });
    };
}

QLabel* TBrowsePage::FolderPanel(int i) const { return FFolders[i]; }

int TBrowsePage::HoverCol() const { return FList->HoverCol(); }
int TBrowsePage::HoverRow() const { return FList->HoverRow(); }

void TBrowsePage::RefreshView()
{
    BuildView(S.MainGrid, S.FolderPath, S.ShowGrid);
    ShowView();
}

void TBrowsePage::ShowView()
{
    FList->Model().Reset();
    FList->SetCurrentRow(0);
    FList->scrollToTop();
    for (int i = 0; i < 3; ++i) {
        const bool shown = i < S.FolderPath.Level;
        FFolders[i]->setText(shown ? FromLocal(S.FolderPath.Caption[i]) : QString());
        FFolders[i]->setVisible(shown);
    }
    ShowRowInfo(0);
    ArrangeBrowseList();
}

void TBrowsePage::ShowRowInfo(int row) { FInfo->setText(FromLocal(RowInfoText(S.MainGrid, S.ShowGrid, row))); }

void TBrowsePage::ArrangeBrowseList()
{
    const TListPlacement place = zarlo::ArrangeBrowseList(S.ShowGrid, S.FolderPath.Level, S.QueueShown);
    FList->setGeometry(3, place.Top, 426, place.Height);
    FList->setVisible(place.Visible);
    // Above the stripes and folder panels, but under the player panel, which
    // lies over the lower rows of a long list while a song plays.
    FList->stackUnder(FPlayerPanel);
    FStripes->SetFirstLight(StripesStartLight(place.Top));
}

void TBrowsePage::OpenCurrentRow()
{
    const int row = FList->CurrentRow();
    if (!IsFolderRow(S.ShowGrid, row)) {
        // Opening a song always goes through the queue.
        Image4Click();
        return;
    }
    EnterFolder(S.FolderPath, S.ShowGrid.Cell(vcTitle, row));
    Host.RefreshView();
    FList->ForgetHoverCell();
}

void TBrowsePage::FolderUpCmd()
{
    FolderUp(S.FolderPath);
    Host.RefreshView();
    FList->ForgetHoverCell();
}

void TBrowsePage::Image10Click()
{
    S.LibraryFileName.clear();
    S.MainGrid.Clear();
    ResetFolderPath(S.FolderPath);
    Host.RefreshView();
}

void TBrowsePage::Image6Click()
{
    const std::optional<std::string> name =
        Host.Dialogs().OpenFileName({"Load library", S.Settings.SLLastDir, LibraryFilter, "zlb"});
    if (!name)
        return;
    {
        // A failed load may leave part of the file in the table: the view is
        // rebuilt from the top so no row leads into rows that are gone. The
        // name and the dialogs' folder stay as they were.
        const TOnFailure rebuild([this] {
            ResetFolderPath(S.FolderPath);
            Host.RefreshView();
        });
        if (LoadLibraryAsUtf8(S.MainGrid, *name, S.Settings.LibCharset))
            ResetFolderPath(S.FolderPath);
    }
    S.LibraryFileName = *name;
    S.Settings.SLLastDir = ExtractFilePath(*name);
    Host.RefreshView();
}

void TBrowsePage::Image7Click()
{
    if (!S.LibraryFileName.empty()) {
        SaveLibrary(S.MainGrid, S.LibraryFileName);
        return;
    }
    const std::optional<std::string> name =
        Host.Dialogs().SaveFileName({"Save library", S.Settings.SLLastDir, LibraryFilter, "zlb"});
    if (!name)
        return;
    SaveLibrary(S.MainGrid, *name);
    S.Settings.SLLastDir = ExtractFilePath(*name);
    S.LibraryFileName = *name;
}

void TBrowsePage::ToggleMarkCmd()
{
    const int row = FList->CurrentRow();
    if (ToggleMark(S.MainGrid, S.ShowGrid, row))
        FList->Model().RowChanged(row);
}

void TBrowsePage::btClearSelClick()
{
    if (ClearSelection(S.MainGrid, S.QueueShown))
        Host.RefreshView();
}

void TBrowsePage::bt16Click()
{
    // The core rebuilds the view (and goes back to the top level when the
    // folder has become empty); it is shown as it stands.
    if (DeleteItem(S.MainGrid, S.ShowGrid, S.FolderPath, FList->CurrentRow(), S.QueueShown))
        ShowView();
}

// The change of current row updates the info line, except while the queue is
// shown (the list's row signal checks that).
void TBrowsePage::bt11Click() { FList->SetCurrentRow(RowAbove(FList->CurrentRow())); }

void TBrowsePage::bt12Click() { FList->SetCurrentRow(RowBelow(FList->CurrentRow(), S.ShowGrid.RowCount())); }

void TBrowsePage::Image4Click() { FPlayerPanel->Image4Click(); }
void TBrowsePage::Image21Click() { FPlayerPanel->Image21Click(); }
void TBrowsePage::btShowQClick() { FPlayerPanel->btShowQClick(); }

void TBrowsePage::Image5Click()
{
    if (SetUpEditItem(S.Entry, S.MainGrid, S.ShowGrid, FList->CurrentRow(), S.FolderPath, S.QueueShown))
        Host.ShowPage(pgAdd);
}

void TBrowsePage::Image16Click()
{
    if (SetUpMoveSelected(S.Entry, S.FolderPath, S.QueueShown))
        Host.ShowPage(pgAdd);
}

void TBrowsePage::Image15Click()
{
    if (S.QueueShown)
        return;
    const std::vector<std::string> names =
        Host.Dialogs().OpenFileNames({"Add file(s)", S.Settings.Mp3LastDir, SongFilter, ""});
    if (names.empty())
        return;
    S.Settings.Mp3LastDir = ExtractFilePath(names.front());
    ImportSongFiles(names);
}

void TBrowsePage::ImportSongFiles(const std::vector<std::string>& paths)
{
    if (FImporting || paths.empty())
        return;
    // While files are added, further drops are refused.
    FImporting = true;
    FDrop->SetAccept(false);
    {
        // The view is rebuilt once, when the last file is in or when one
        // could not be read (the files before it stay added).
        const TOnFailure rebuild([this] {
            FImporting = false;
            FDrop->SetAccept(true);
            Host.RefreshView();
        });
        TWorkProgress progress(window(), QStringLiteral("Adding files"), paths.size());
        ImportFiles(S.Entry, S.MainGrid, S.MP3, paths, S.FolderPath,
                    [&progress](size_t done, size_t) { progress.Step(done); },
                    {S.Settings.ID3v2, S.Settings.TagCharset});
    }
    FImporting = false;
    FDrop->SetAccept(true);
    Host.RefreshView();
}

} // namespace zarlo
