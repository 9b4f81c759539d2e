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

namespace zarlo {

namespace {

using art::TPicture;

// The buttons below the list and in the bar under it.
constexpr TButtonDef<TBrowsePage> Buttons[] = {
    {ctl::SelectRowAbove, 3, 168, TPicture::MoveUp, QT_TRANSLATE_NOOP("Zarlo", "Move up"),
     &TBrowsePage::SelectRowAbove},
    {ctl::SelectRowBelow, 409, 168, TPicture::MoveDown, QT_TRANSLATE_NOOP("Zarlo", "Move down"),
     &TBrowsePage::SelectRowBelow},
    {ctl::FolderUp, 3, 190, TPicture::FolderUp, QT_TRANSLATE_NOOP("Zarlo", "Folder up"), &TBrowsePage::GoUpOneFolder},
    {ctl::PlaySelection, 40, 190, TPicture::PlayFiles, QT_TRANSLATE_NOOP("Zarlo", "Play file(s)"),
     &TBrowsePage::PlaySelection},
    {ctl::PlayRandom, 60, 190, TPicture::PlayRandom, QT_TRANSLATE_NOOP("Zarlo", "Play random files"),
     &TBrowsePage::PlayRandom},
    {ctl::ShowExportPage, 104, 190, TPicture::SaveList,
     QT_TRANSLATE_NOOP("Zarlo", "Save selected songs to playlist/HTML"), &TBrowsePage::ShowExportPage},
    {ctl::AddFolder, 132, 190, TPicture::AddFolder, QT_TRANSLATE_NOOP("Zarlo", "Add folder"), &TBrowsePage::AddFolder},
    {ctl::AddFiles, 152, 190, TPicture::AddFiles, QT_TRANSLATE_NOOP("Zarlo", "Add file(s)"), &TBrowsePage::AddFiles},
    {ctl::DeleteItem, 172, 190, TPicture::DeleteItem, QT_TRANSLATE_NOOP("Zarlo", "Delete item"),
     &TBrowsePage::DeleteItem},
    {ctl::EditItem, 192, 190, TPicture::EditItem, QT_TRANSLATE_NOOP("Zarlo", "Edit item"),
     &TBrowsePage::EditItemClicked},
    {ctl::MoveSelected, 212, 190, TPicture::MoveSelected, QT_TRANSLATE_NOOP("Zarlo", "Move selected items"),
     &TBrowsePage::MoveSelected},
    {ctl::ToggleQueueView, 260, 190, TPicture::ToggleQueue, QT_TRANSLATE_NOOP("Zarlo", "Show/hide queue list"),
     &TBrowsePage::ToggleQueueView},
    {ctl::ClearSelection, 280, 190, TPicture::ClearSelection, QT_TRANSLATE_NOOP("Zarlo", "Clear selection"),
     &TBrowsePage::ClearSelection},
    {ctl::SaveLibrary, 316, 190, TPicture::SaveLibrary, QT_TRANSLATE_NOOP("Zarlo", "Save library"),
     &TBrowsePage::SaveLibraryClicked},
    {ctl::LoadLibrary, 336, 190, TPicture::ChooseFile, QT_TRANSLATE_NOOP("Zarlo", "Load library"),
     &TBrowsePage::LoadLibraryFile},
    {ctl::NewLibrary, 356, 190, TPicture::NewLibrary, QT_TRANSLATE_NOOP("Zarlo", "New Library"),
     &TBrowsePage::NewLibrary},
    {ctl::ShowConfigPage, 389, 190, TPicture::Configure, QT_TRANSLATE_NOOP("Zarlo", "Configure"),
     &TBrowsePage::ShowConfigPage},
    {ctl::ShowAboutPage, 409, 190, TPicture::About, QT_TRANSLATE_NOOP("Zarlo", "About"), &TBrowsePage::ShowAboutPage},
    {ctl::OpenSearch, 389, 168, TPicture::Magnifier, QT_TRANSLATE_NOOP("Zarlo", "Find"), &TBrowsePage::OpenSearch},
    {ctl::CheckLibrary, 236, 190, TPicture::OpenBook, QT_TRANSLATE_NOOP("Zarlo", "Check library"),
     &TBrowsePage::CheckLibrary},
};

// Written over the empty list of an empty library.
const char* const FirstStartHint =
    QT_TRANSLATE_NOOP("Zarlo", "Add a folder of music with the folder button, or drop files here");

// The box around the list, the stripes inside it and the bar under it.
constexpr QRect ListBoxRect(2, 2, 428, 166);
constexpr QRect StripesRect(3, 3, 426, 164);
constexpr QRect BarRect(2, 167, 428, 22);

// The info line, ending before the magnifier; the search line lies over it.
constexpr QRect InfoLineRect(24, 172, 363, 13);
constexpr QRect SearchLineRect(23, 170, 365, 17);

} // namespace

TBrowsePage::TBrowsePage(TAppState& state, IPageHost& host) : TPage(state, host, ctl::BrowsePage)
{
    const auto addBox = [this](const QRect& box) {
        auto* frame = new QFrame(this);
        frame->setGeometry(box);
        frame->setFrameShape(QFrame::Box);
    };
    addBox(ListBoxRect); // Shape2
    FStripes = new TStripes(this);
    FStripes->setObjectName(QString::fromLatin1(ctl::Stripes));
    FStripes->setGeometry(StripesRect);
    AddFolderPanels();
    AddList();
    addBox(BarRect); // Shape1
    FInfoLine = AddLabel(this, {QT_TRANSLATE_NOOP("Zarlo", "General Info"), 24, 172, true});
    FInfoLine->setObjectName(QString::fromLatin1(ctl::InfoLine));
    FInfoLine->setTextFormat(Qt::PlainText); // a stored file name, never markup
    FInfoLine->setGeometry(InfoLineRect);
    AddButtons<TBrowsePage>(this, Buttons);
    AddSearch();
    AddPlayerPanel();
    AddKeys();
    AddListMenu();

    // Files dropped on the page area while this page is shown are imported;
    // the other pages take no drops.
    FDropTarget = new TDropFiles(this);
    FDropTarget->OnFilesDropped = [this](const std::vector<std::string>& paths) {
        Guard([this, &paths] { ImportDropped(paths); });
    };
}

void TBrowsePage::AddFolderPanels()
{
    const QFont panelFont = DesignFont(QStringLiteral("MS Sans Serif"), 11, true);
    for (int i = 0; i < 3; ++i) {
        FFolderPanels[i] = new TFolderPanel(this);
        FFolderPanels[i]->setObjectName(QStringLiteral("Folder%1").arg(i + 1));
        FFolderPanels[i]->setGeometry(2, 2 + 17 * i, 428, 18);
        FFolderPanels[i]->setFont(panelFont);
        FFolderPanels[i]->hide();
        FFolderPanels[i]->OnDoubleClick = [this] { Guard([this] { GoUpOneFolder(); }); };
    }
}

void TBrowsePage::AddList()
{
    // The list's signals and their handlers; while the queue is shown the
    // list's rows are no folder view, and those marked so do nothing.
    static constexpr struct {
        void (TBrowseList::*Signal)();
        void (TBrowsePage::*Handler)();
        bool FolderViewOnly;
    } Signals[] = {
        {&TBrowseList::openRow, &TBrowsePage::OpenCurrentRow, true},
        {&TBrowseList::folderUp, &TBrowsePage::FolderUpKey, false},
        {&TBrowseList::toggleMark, &TBrowsePage::ToggleCurrentMark, true},
    };
    FList = new TBrowseList(S.ViewRows, this);
    FList->setObjectName(QString::fromLatin1(ctl::BrowseList));
    FList->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11));
    FList->setGeometry(3, 3, 426, 19);
    for (const auto& d : Signals) {
        connect(FList, d.Signal, this, [this, d] {
            if (!d.FolderViewOnly || !S.QueueShown)
                Guard([this, d] { (this->*d.Handler)(); });
        });
    }
    connect(FList, &TBrowseList::rowSelected, this, [this](int row) {
        if (!S.QueueShown)
            ShowRowInfo(row);
    });
    FList->QueueShown = [this] { return S.QueueShown; };
    FList->DetailsOf = [this](int row) { return RowDetails(row); };
    FList->Delegate().RowIsMissing = [this](int row) {
        if (S.Missing.Empty() || S.QueueShown)
            return false;
        const int r = ViewLibraryRow(S.Library, S.ViewRows, row);
        return r >= 0 && IsSongMissing(S.Missing, S.Library.IdAt(r));
    };
    FDetailsCover = new TDetailsCover(S, FList, this);
    FList->SetRatingOf([this](int row) {
        const int r = S.QueueShown ? -1 : ViewLibraryRow(S.Library, S.ViewRows, row);
        const std::optional<TSong> facts = r >= 0 ? S.Library.FactsAt(r) : std::nullopt;
        return facts ? facts->Rating : 0;
    });
}

std::optional<QStringList> TBrowsePage::RowDetails(int row) const
{
    const std::optional<std::string> stored = StoredSongPath(S.Library, S.ViewRows, row);
    if (!stored)
        return std::nullopt;
    const auto lines = SongDetailsLines(LocateSongFile(*stored, S.Settings.AbsPath, S.Settings.AltDrive, S.AppFolder));
    // What the tags told of the song, where the library knows it.
    const int libraryRow = ViewLibraryRow(S.Library, S.ViewRows, row);
    const std::optional<TSong> facts = libraryRow >= 0 ? S.Library.FactsAt(libraryRow) : std::nullopt;
    const std::vector<std::string> tagLines = facts ? SongTagLines(*facts) : std::vector<std::string>();
    // A search result's row also tells its folder.
    const bool found = FFind && FFind->ShowsResult();
    if (!lines && !found && tagLines.empty())
        return std::nullopt;
    QStringList out;
    for (const std::string& l : lines.value_or(std::vector<std::string>{}))
        out << FromLocal(l);
    for (const std::string& l : tagLines)
        out << FromLocal(l);
    for (const std::string& l : ListeningLines(S.Library, libraryRow))
        out << FromLocal(l);
    if (found) {
        const std::string folder = EntryFolderText(S.Library, ViewLibraryRow(S.Library, S.ViewRows, row));
        out << QCoreApplication::translate("Zarlo", "Folder: %1")
                   .arg(folder.empty() ? QCoreApplication::translate("Zarlo", "(top)") : FromLocal(folder));
    }
    return out;
}

void TBrowsePage::AddSearch()
{
    FFind = new TFindAsYouType(S, FList, this, SearchLineRect);
    FFind->ResultShown = [this] { ShowSearchResult(); };
    FFind->FolderViewWanted = [this] {
        if (ListeningViewOpen()) {
            ShowListeningView(false);
            return;
        }
        BuildView(S.Library, S.FolderPath, S.ViewRows, S.TopLevelRows);
        AddListeningViews();
        FList->Model().Reset();
        FList->SetCurrentRow(FFind->SavedRow());
        FList->verticalScrollBar()->setValue(FFind->SavedTop());
        ArrangeBrowseList();
        for (int i = 0; i < 3; ++i)
            FFolderPanels[i]->setVisible(i < S.FolderPath.Level);
    };
    FFind->PlayWanted = [this] { Guard([this] { OpenCurrentRow(); }); };
    FFind->CloseWanted = [this] { Guard([this] { CloseSearch(); }); };
    // Letters typed on the list go to an open search line; otherwise the
    // list moves to the next row starting with them.
    FList->TextTyped = [this](const QString& text) {
        if (!FFind->IsOpen())
            return false;
        FFind->Line()->setFocus(Qt::OtherFocusReason);
        FFind->Line()->insert(text);
        return true;
    };
    connect(FList, &TBrowseList::escapePressed, this, [this] {
        if (FFind->IsOpen())
            Guard([this] { CloseSearch(); });
        else if (ListeningViewOpen())
            Guard([this] { CloseListeningView(); });
    });
    // A listening view, like a search result, is put into the list a part
    // at a time.
    TBrowseModel& model = FList->Model();
    model.RowsToFetch = [this, find = model.RowsToFetch] {
        return ListeningViewOpen() && !FFind->ShowsResult() ? ListeningRowsToFetch() : find();
    };
    model.Fetch = [this, find = model.Fetch] {
        if (ListeningViewOpen() && !FFind->ShowsResult())
            FetchListeningRows();
        else
            find();
    };
}

void TBrowsePage::AddPlayerPanel()
{
    FPlayerPanel = new TPlayerPanel(S, Host, this);
    FPlayerPanel->CurrentRow = [this] { return FList->CurrentRow(); };
    // The queue's rows in the list, under the queue panel; the folder
    // panels come back with the next rebuild of the folder view.
    FPlayerPanel->ShowViewRows = [this] {
        FFind->Close(); // the queue's rows replace a search result
        FList->Model().Reset();
        FList->SetCurrentRow(0);
        for (TFolderPanel* f : FFolderPanels)
            f->hide();
        ArrangeBrowseList();
    };
    // Each step of the panel's slides and its hiding place the list anew;
    // the current row stays in sight above the panel.
    FPlayerPanel->installEventFilter(this);
}

void TBrowsePage::AddKeys()
{
    // Save library as from the keyboard, while this page is shown.
    auto* saveAs = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this);
    saveAs->setContext(Qt::WidgetWithChildrenShortcut);
    connect(saveAs, &QShortcut::activated, this, [this] { Guard([this] { SaveLibraryAs(); }); });
    // Undo and redo keys: the shortcuts of a hidden page do not fire, so
    // they work on this page alone.
    const auto addKey = [this](QKeySequence key, void (TBrowsePage::*handler)()) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this,
                [this, handler] { Guard([this, handler] { (this->*handler)(); }); });
    };
    addKey(QKeySequence(Qt::CTRL | Qt::Key_Z), &TBrowsePage::UndoChange);
    addKey(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &TBrowsePage::RedoChange);
    addKey(QKeySequence(Qt::CTRL | Qt::Key_Y), &TBrowsePage::RedoChange);
    for (int stars = 0; stars <= MaxRating; ++stars) {
        auto* rate = new QShortcut(QKeySequence(Qt::CTRL | (Qt::Key_0 + stars)), this);
        rate->setContext(Qt::WindowShortcut);
        connect(rate, &QShortcut::activated, this, [this, stars] { Guard([this, stars] { RateSongs(stars); }); });
    }
    FPlayerPanel->AddPlayerKeys(this);
    // Keys of the buttons: each does what its button does, and the button's
    // tool tip shows it. (An edit with the focus keeps Delete and Backspace.)
    const auto buttonKey = [this, addKey](const char* button, QKeySequence key, void (TBrowsePage::*handler)()) {
        addKey(key, handler);
        ShowKeysInToolTip(findChild<QWidget*>(QString::fromLatin1(button)), KeyText(key));
    };
    buttonKey(ctl::DeleteItem, QKeySequence(Qt::Key_Delete), &TBrowsePage::DeleteItem);
    buttonKey(ctl::FolderUp, QKeySequence(Qt::Key_Backspace), &TBrowsePage::FolderUpKey);
    buttonKey(ctl::OpenSearch, QKeySequence(Qt::CTRL | Qt::Key_F), &TBrowsePage::OpenSearch);
    buttonKey(ctl::AddFiles, QKeySequence(Qt::CTRL | Qt::Key_O), &TBrowsePage::AddFiles);
    buttonKey(ctl::AddFolder, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), &TBrowsePage::AddFolder);
    buttonKey(ctl::CheckLibrary, QKeySequence(Qt::Key_F5), &TBrowsePage::CheckLibrary);
    addKey(QKeySequence(Qt::SHIFT | Qt::Key_F5), &TBrowsePage::FindMovedSongs);
    // The list's own keys for the same commands, and Save library as.
    ShowKeysInToolTip(findChild<QWidget*>(QString::fromLatin1(ctl::FolderUp)),
                      KeyText(QKeySequence(Qt::CTRL | Qt::Key_Up)));
    ShowKeysInToolTip(findChild<QWidget*>(QString::fromLatin1(ctl::SelectRowAbove)), KeyText(QKeySequence(Qt::Key_Up)));
    ShowKeysInToolTip(findChild<QWidget*>(QString::fromLatin1(ctl::SelectRowBelow)),
                      KeyText(QKeySequence(Qt::Key_Down)));
    addKey(QKeySequence(Qt::CTRL | Qt::Key_T), &TBrowsePage::EditTags);
    ShowKeysInToolTip(findChild<QWidget*>(QString::fromLatin1(ctl::EditItem)),
                      QCoreApplication::translate("Zarlo", "Shift+click or %1: Edit tags")
                          .arg(KeyText(QKeySequence(Qt::CTRL | Qt::Key_T))));
    ShowKeysInToolTip(
        findChild<QWidget*>(QString::fromLatin1(ctl::SaveLibrary)),
        QCoreApplication::translate("Zarlo", "Shift+click or %1: Save library as").arg(KeyText(saveAs->key())));
}

QLabel* TBrowsePage::FolderPanel(int i) const { return FFolderPanels[i]; }

int TBrowsePage::HoverCol() const { return FList->HoverCol(); }
int TBrowsePage::HoverRow() const { return FList->HoverRow(); }

void TBrowsePage::RefreshView()
{
    // An open listening view follows the library.
    if (ListeningViewOpen() && !S.QueueShown) {
        ShowListeningView(true);
        return;
    }
    BuildView(S.Library, S.FolderPath, S.ViewRows, S.TopLevelRows);
    ShowView();
}

void TBrowsePage::ShowView()
{
    // The folder view's rows replace a search result: the search is over.
    if (FFind)
        FFind->Close();
    FOpenView = -1;
    AddListeningViews();
    FList->Model().Reset();
    FList->SetCurrentRow(0);
    FList->scrollToTop();
    for (int i = 0; i < 3; ++i) {
        const bool shown = i < S.FolderPath.Level;
        FFolderPanels[i]->setText(shown ? FromLocal(S.FolderPath.Caption[i]) : QString());
        FFolderPanels[i]->setVisible(shown);
    }
    ShowRowInfo(0);
    ArrangeBrowseList();
    FocusList();
}

void TBrowsePage::FocusList()
{
    if (isVisible() && FList->isVisible())
        FList->setFocus(Qt::OtherFocusReason);
}

void TBrowsePage::ShowRowInfo(int row) { FInfoLine->setText(FromLocal(RowInfoText(S.Library, S.ViewRows, row))); }

void TBrowsePage::ArrangeBrowseList()
{
    // A search result is a flat list from the top, as the queue's rows.
    // A listening view stands where a folder's songs would, under its name.
    const int level = FFind && FFind->ShowsResult() ? 0 : ListeningViewOpen() ? 1 : S.FolderPath.Level;
    TListPlacement place = zarlo::ArrangeBrowseList(S.ViewRows, level, S.QueueShown);
    // The open player panel covers the list's lower rows: the list ends above it.
    if (FPlayerPanel && !FPlayerPanel->isHidden())
        place = EndListAbove(place, FPlayerPanel->y());
    FList->setGeometry(3, place.Top, 426, place.Height);
    FList->setVisible(place.Visible);
    // Above the stripes and folder panels, but under the player panel, which
    // lies over the lower rows of a long list while a song plays.
    FList->stackUnder(FPlayerPanel);
    FStripes->SetFirstLight(StripesStartLight(place.Top));
    // A library without songs says how to begin, until the first comes.
    FStripes->SetHint(LibraryIsEmpty(S.Library) && !S.QueueShown ? QCoreApplication::translate("Zarlo", FirstStartHint)
                                                                 : QString());
}

bool TBrowsePage::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == FPlayerPanel &&
        (e->type() == QEvent::Move || e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent)) {
        const int height = FList->height();
        ArrangeBrowseList();
        if (FList->height() < height)
            FList->scrollTo(FList->currentIndex());
    }
    return TPage::eventFilter(watched, e);
}

void TBrowsePage::OpenSearch()
{
    if (!S.QueueShown && !FImporting)
        FFind->Open();
}

void TBrowsePage::CloseSearch()
{
    if (!FFind->IsOpen())
        return;
    const int row = FFind->SavedRow(), top = FFind->SavedTop();
    RefreshView(); // closes the search
    FList->SetCurrentRow(std::clamp(row, 0, S.ViewRows.RowCount() - 1));
    FList->verticalScrollBar()->setValue(top);
    ShowRowInfo(FList->CurrentRow());
    FList->setFocus(Qt::OtherFocusReason);
}

void TBrowsePage::ShowSearchResult()
{
    FList->Model().Reset();
    FList->SetCurrentRow(0);
    FList->scrollToTop();
    FList->ForgetHoverCell();
    for (TFolderPanel* f : FFolderPanels)
        f->hide();
    ArrangeBrowseList();
}

void TBrowsePage::OpenCurrentRow()
{
    const int row = FList->CurrentRow();
    if (const int view = S.QueueShown ? -1 : ListeningViewOfRow(S.ViewRows, row); view >= 0) {
        OpenListeningView(view);
        return;
    }
    if (!IsFolderRow(S.ViewRows, row)) {
        // Opening a song always goes through the queue.
        PlaySelection();
        return;
    }
    EnterFolder(S.FolderPath, S.ViewRows.Cell(vcTitle, row));
    Host.RefreshView();
    FList->ForgetHoverCell();
}

void TBrowsePage::FolderUpKey()
{
    // While the queue is shown the list's rows are no folder view.
    if (!S.QueueShown)
        GoUpOneFolder();
}

void TBrowsePage::GoUpOneFolder()
{
    if (ListeningViewOpen()) {
        CloseListeningView();
        return;
    }
    FolderUp(S.FolderPath);
    Host.RefreshView();
    FList->ForgetHoverCell();
}

void TBrowsePage::UndoChange()
{
    if (!S.QueueShown && !FImporting)
        ShowUndoneChange(S.History.Undo(S.Library));
}

void TBrowsePage::RedoChange()
{
    if (!S.QueueShown && !FImporting)
        ShowUndoneChange(S.History.Redo(S.Library));
}

void TBrowsePage::DeleteItem()
{
    // The core rebuilds the view (and goes back to the top level when the
    // folder has become empty); it is shown as it stands.
    bool changed = false;
    ChangeLibrary(TUndoKind::Delete, [&](TTableChange* change) {
        changed = zarlo::DeleteItem(S.Library, S.ViewRows, S.FolderPath, FList->CurrentRow(), S.QueueShown, change);
    });
    if (changed)
        ShowView();
}

// The change of current row updates the info line, except while the queue is
// shown (the list's row signal checks that).
void TBrowsePage::SelectRowAbove() { FList->SetCurrentRow(RowAbove(FList->CurrentRow())); }

void TBrowsePage::SelectRowBelow() { FList->SetCurrentRow(RowBelow(FList->CurrentRow(), S.ViewRows.RowCount())); }

void TBrowsePage::PlaySelection() { FPlayerPanel->Playback().PlaySelection(FList->CurrentRow()); }
void TBrowsePage::PlayRandom() { FPlayerPanel->Playback().PlayRandom(); }
void TBrowsePage::ToggleQueueView() { FPlayerPanel->Playback().ToggleQueueView(); }

void TBrowsePage::EditItem()
{
    if (SetUpEditItem(S.Entry, S.Library, S.ViewRows, FList->CurrentRow(), S.FolderPath, S.QueueShown))
        Host.ShowPage(pgAdd);
}

void TBrowsePage::EditItemClicked()
{
    const auto* button = findChild<TImageButton*>(QString::fromLatin1(ctl::EditItem));
    if (button && button->ClickModifiers().testFlag(Qt::ShiftModifier))
        EditTags();
    else
        EditItem();
}

void TBrowsePage::MoveSelected()
{
    if (SetUpMoveSelected(S.Entry, S.FolderPath, S.QueueShown))
        Host.ShowPage(pgAdd);
}

void TBrowsePage::AddFiles()
{
    if (S.QueueShown)
        return;
    const std::vector<std::string> names = KeepNamesPassedWhole(Host.Dialogs().OpenFileNames(
        {Tr("Zarlo", "Add file(s)"), S.Settings.SongDialogFolder, SongFileFilter(S.SongTypes.Extensions(), true), ""}));
    if (names.empty())
        return;
    S.Settings.SongDialogFolder = ExtractFilePath(names.front());
    ImportDropped(names);
}

void TBrowsePage::ImportSongFiles(const std::vector<std::string>& given)
{
    if (FImporting || given.empty())
        return;
    // An album file with a CUE sheet beside it is added as the sheet's
    // tracks.
    const std::vector<std::string> paths = PreferCueSheets(given, S.Settings.LibCharset, true);
    // While files are added, further drops are refused.
    FImporting = true;
    FDropTarget->SetAccept(false);
    TFolderImportResult result;
    {
        // The view is rebuilt once, when the last file is in or when one
        // could not be read (the files before it stay added, and are one
        // undo step with the rest).
        const TOnFailure rebuild([this] {
            FImporting = false;
            FDropTarget->SetAccept(true);
            Host.RefreshView();
        });
        // The files are read and analysed on the reading threads, as a
        // folder import does; Cancel keeps the files added until then.
        ChangeLibrary(TUndoKind::Import, [&](TTableChange* change) {
            TWorkProgress progress(window(), QCoreApplication::translate("Zarlo", "Adding files"), paths.size(), true);
            const TTagOptions tags{S.Settings.ID3v2, S.Settings.TagCharset, S.Settings.Arrange,
                                   S.Settings.LibCharset};
            const auto step = [&progress](size_t done, size_t) {
                progress.Step(done);
                return !progress.Cancelled();
            };
            result = ImportFilesOnPool(S.Entry, S.Library, paths, S.FolderPath, tags, ImportThreads, step, change,
                                       TUnreadableFiles::Stop);
        });
    }
    FImporting = false;
    FDropTarget->SetAccept(true);
    Host.RefreshView();
    // The files are in; one message says which of them could not be added
    // because they cannot play, which gave no play time and which CUE
    // sheets were read in the 8-bit character set.
    std::string text;
    for (const std::string& part : {RefusedMessage(result), NoStreamMessage(result.NoStream),
                                    EightBitSheetsMessage(result, S.Settings.LibCharset)})
        if (!part.empty())
            text += (text.empty() ? "" : "\n\n") + part;
    if (!text.empty())
        Host.Dialogs().ShowMessage(text);
}

} // namespace zarlo
