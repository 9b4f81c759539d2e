#include "app/MainWindow.h"
#include "app/ControlNames.h"

#include "app/ErrorGuard.h"
#include "app/pages/AboutPage.h"
#include "app/pages/AddPage.h"
#include "skin/Artwork.h"
#include "library/ui/BrowseList.h"
#include "library/LibraryCharset.h"
#include "library/LibraryLoad.h"
#include "common/Charset.h"
#include "app/pages/BrowsePage.h"
#include "app/pages/ConfigPage.h"
#include "app/pages/ExportPage.h"
#include "app/pages/MusicFoldersPage.h"
#include "app/DiskFollower.h"
#include "app/LoudnessKeeper.h"
#include "app/pages/PlayerPanel.h"
#include "app/pages/TagPage.h"
#include "common/AtomicFile.h"
#include "common/Charset.h"
#include "common/FileError.h"
#include "common/FileReader.h"
#include "common/Paths.h"
#include "common/Translate.h"
#include "library/LibraryCharset.h"
#include "library/ui/BrowseList.h"
#include "common/FileEdit.h"
#include "media/SongTagWrite.h"
#include "media/TagText.h"
#include "platform/Dialogs.h"
#include "settings/DialogFolders.h"
#include "platform/Fonts.h"
#include "platform/ShellOpen.h"
#include "player/ui/MediaKeys.h"
#include "player/ui/Slider.h"
#include "skin/Artwork.h"
#include "skin/ImageButton.h"
#include "skin/Skin.h"
#include "skin/SkinWidgets.h"
#include "skin/WindowShape.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <algorithm>

namespace zarlo {

namespace {

// Screen readers see the window as the program's frame (a plain widget
// would be a pane), named by its title: "Zarlo", with a star while the
// library has unsaved changes.
QAccessibleInterface* WindowAccess(const QString& className, QObject* object)
{
    if (object && object->isWidgetType() && className == QLatin1String(TMainWindow::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

TMainWindow::TMainWindow(const TStartOptions& options) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    FState.AppFolder = options.AppFolder.empty() ? ProgramFolder() : options.AppFolder;
    FState.SettingsPlace = FindSettingsPlace(FState.AppFolder);
    FPlayer.PathToDLL = FState.AppFolder + "elamp.esp";
    FState.Player = &FPlayer;
    if (options.Dialogs) {
        FDialogs = options.Dialogs;
    } else {
        FOwnDialogs = std::make_unique<TQtDialogs>(this);
        FDialogs = FOwnDialogs.get();
    }
    BuildWindow();
    StartUp();
    // Without a session bus the program runs as before, silently.
    FPanelControls =
        std::make_unique<TPanelControls>(*FBrowse->PlayerPanel(), FState.Player, static_cast<IPageHost&>(*this));
    FMediaKeys = std::make_unique<TMediaKeys>(*FPanelControls);
    FMediaKeys->Offer();
}

TMainWindow::~TMainWindow()
{
    // The desktop's controls reach into the panel; the module's thread
    // posts to the panel and its output handlers hold the panel's meter.
    FMediaKeys.reset();
    FPanelControls.reset();
    FAbout->SetActive(false);
    FPlayer.UnloadModule();
    FPlayer.OnOutput = nullptr;
    FPlayer.OnOutputInit = nullptr;
    FPlayer.OnOutputDone = nullptr;
    // The pages hold references to the state and the player: they go
    // before those members do, not with the QWidget base after them.
    delete FPages;
    FPages = nullptr;
    FBrowse = nullptr;
    FAdd = nullptr;
    FAbout = nullptr;
    FConfig = nullptr;
    FExport = nullptr;
    FMusicFolders = nullptr;
}

// ---------------------------------------------------------------------------
// The frame: background, title strip and the stack of pages

// The music folders page and the loudness keeper, told what the window
// does for them.
void TMainWindow::ConnectLibraryHelpers()
{
    FMusicFolders->FoldersChanged = [this] {
        FBrowse->Follower().Watch();
        FBrowse->Follower().Walk();
    };
    FMusicFolders->FindMovedSongs = [this] {
        ShowPage(pgBrowse);
        RunGuarded([this] { FBrowse->FindMovedSongs(); }, [this](const std::string& text) { ReportError(text); });
    };
    FLoudness = new TLoudnessKeeper(FState, this);
    FLoudness->Busy = [this] { return FBrowse->Importing(); };
    FLoudness->Learned = [this] { setWindowModified(FState.LibraryChanged()); };
    FLoudness->RemainingChanged = [this](size_t songs) { FConfig->ShowLoudnessRemaining(songs); };
}

void TMainWindow::BuildWindow()
{
    // The mark after the name shows while the library has unsaved changes.
    setWindowTitle(QStringLiteral("Zarlo[*]"));
    static const bool accessInstalled = [] {
        QAccessible::installFactory(&WindowAccess);
        return true;
    }();
    (void)accessInstalled;
    setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11));
    SetPageBackground(this);
    setFixedSize(skin::WindowWidth, skin::WindowHeight);

    FBackground = new TBackground(this);
    FBackground->setObjectName(QString::fromLatin1(ctl::Background));
    FBackground->setGeometry(0, 0, skin::WindowWidth, skin::WindowHeight);

    FCaption = new QLabel(this);
    FCaption->setObjectName(QString::fromLatin1(ctl::Caption));
    FCaption->setTextFormat(Qt::PlainText);
    FCaption->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11, true));
    FCaption->setAttribute(Qt::WA_TranslucentBackground);
    FCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
    FCaption->move(232, 72);
    ShowCaption();

    FPages = new QStackedWidget(this);
    FPages->setObjectName(QString::fromLatin1(ctl::Pages));
    FPages->setGeometry(skin::PageRect);
    SetPageBackground(FPages);
    auto* openPage = new QWidget;
    SetPageBackground(openPage);
    FPages->addWidget(openPage);
    FPages->addWidget(FBrowse = new TBrowsePage(FState, *this));
    FPages->addWidget(FAdd = new TAddPage(FState, *this));
    FPages->addWidget(FAbout = new TAboutPage(FState, *this));
    FPages->addWidget(FConfig = new TConfigPage(FState, *this));
    FPages->addWidget(FExport = new TExportPage(FState, *this));
    FPages->addWidget(new TTagPage(FState, *this));
    FPages->addWidget(FMusicFolders = new TMusicFoldersPage(FState, *this));
    FPages->setCurrentIndex(pgBrowse);
    connect(FPages, &QStackedWidget::currentChanged, this, &TMainWindow::OnPageChanged);
    ConnectLibraryHelpers();

    // Made after the pages: Tab reaches them after the page's controls.
    struct TMark {
        const char* Name;
        QRect Place;
        const char* Hint;
        void (TMainWindow::*Handler)();
    };
    const TMark marks[] = {
        {ctl::Help, art::HelpMarkRect, QT_TRANSLATE_NOOP("Zarlo", "Help"), &TMainWindow::ShowHelp},
        {ctl::Minimize, art::MinimiseMarkRect, QT_TRANSLATE_NOOP("Zarlo", "Minimize"), &TMainWindow::showMinimized},
        {ctl::Close, art::CloseMarkRect, QT_TRANSLATE_NOOP("Zarlo", "Close"), nullptr},
    };
    for (const TMark& m : marks) {
        auto* area = new TClickArea(this, m.Place, QCoreApplication::translate("Zarlo", m.Hint));
        area->setObjectName(QString::fromLatin1(m.Name));
        if (m.Handler)
            connect(area, &TClickArea::clicked, this, m.Handler);
        else
            connect(area, &TClickArea::clicked, this, [this] { close(); });
    }
    // F1 opens the help on every page.
    auto* helpKey = new QShortcut(QKeySequence(Qt::Key_F1), this);
    helpKey->setContext(Qt::WindowShortcut);
    connect(helpKey, &QShortcut::activated, this, &TMainWindow::ShowHelp);
    ShowKeysInToolTip(findChild<QWidget*>(QString::fromLatin1(ctl::Help)), KeyText(helpKey->key()));
}

void TMainWindow::ShowCaption()
{
    // The mark the window manager's title gets from "[*]" on this platform.
    FCaption->setText(isWindowModified() ? QStringLiteral("ZARLO*") : QStringLiteral("ZARLO"));
    FCaption->adjustSize();
}

void TMainWindow::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ModifiedChange && FCaption)
        ShowCaption();
}

void TMainWindow::ShowPage(TNotebookPage page) { FPages->setCurrentIndex(page); }

int TMainWindow::CurrentPage() const { return FPages->currentIndex(); }

void TMainWindow::OnPageChanged(int page)
{
    FAbout->SetActive(page == pgAbout);
    if (auto* shown = qobject_cast<TPage*>(FPages->widget(page)))
        shown->PageShown();
}

void TMainWindow::RefreshView() { FBrowse->RefreshView(); }

void TMainWindow::CommandDone()
{
    // Another page keeps its own focus (a page shown takes it where it was).
    if (CurrentPage() == pgBrowse)
        FBrowse->FocusList();
}

void TMainWindow::ShowHelp()
{
    // Nothing happens when the help document is missing.
    ShellOpenDocument(FState.AppFolder + "help/index.html");
}

// ---------------------------------------------------------------------------
// Start-up and shutdown

void TMainWindow::StartUp()
{
    StartPlayer();
    ShapeWindow(art::SkinImage(), *this);
    PaintBackground();
    // The folder panels start blank and hidden: the top level.
    ResetFolderPath(FState.FolderPath);
    LoadSettingsAndLastLibrary();
    SettleDialogFolders(FState.Settings, FState.AppFolder);
    RemoveLeftoverTemps();
    ApplySettingsToControls();
    RefreshView();
    // What changed in the music folders while the program was closed.
    FBrowse->WalkMusicFoldersSoon();
    FBrowse->ResumeLastSong();
    FCreating = false;
}

void TMainWindow::StartPlayer()
{
    FBrowse->PlayerPanel()->AttachPlayer(FPlayer);
    RunGuarded(
        [this] {
            FPlayer.LoadModule();
            FState.SongTypes = TSongFileTypes::FromPatterns(FPlayer.Extensions());
            FPlayer.SetPriority(15);
        },
        [this](const std::string& text) {
            const std::string detail = FPlayer.LoadFailureText();
            ReportError(FillIn(Tr("Zarlo",
                                  "The player module \"%1\" could not be started: %2%3.\nThe built-in player "
                                  "is not available: songs are handed to the other player chosen on the "
                                  "Config page (the desktop's player when no alternative player is set), "
                                  "as with the built-in player switched off. Everything else works."),
                               {FPlayer.PathToDLL, text, detail.empty() ? std::string() : " (" + detail + ")"}));
        });
}

void TMainWindow::PaintBackground()
{
    // The texture is painted over the background picture once.
    const qreal dpr = devicePixelRatioF();
    FBackground->SetPicture(art::Background(dpr));
    QPainter canvas(&FBackground->Picture());
    const QPixmap texture = art::Texture(dpr);
    canvas.drawPixmap(QRectF(0, 0, skin::WindowWidth, skin::WindowHeight), texture, QRectF(texture.rect()));
}

void TMainWindow::LoadSettingsAndLastLibrary()
{
    TSettings& s = FState.Settings;
    s = DefaultSettings(FState.AppFolder);
    bool stored = false;
    const std::string& fileName = FState.SettingsPlace.ReadFile;
    std::vector<std::string> reset;
    RunGuarded([&] { stored = LoadSettings(fileName, s, &reset); },
               [this, &fileName](const std::string& text) {
                   // Keep the defaults for this run and leave the file alone
                   // at shutdown, so the stored values are not lost.
                   FSettingsUnreadable = true;
                   ReportError(FillIn(Tr("Zarlo",
                                         "The settings file \"%1\" could not be read: %2.\nThe program starts "
                                         "with its default settings and will not overwrite the file."),
                                      {fileName, text}));
               });
    // Values that could not be read took their defaults; said once, so a
    // damaged file never silently switches a feature off.
    if (!reset.empty()) {
        std::string keys;
        for (const std::string& k : reset)
            keys += (keys.empty() ? "" : ", ") + k;
        ReportError(FillIn(Tr("Zarlo", "Some settings in \"%1\" could not be read and take their default values: %2."),
                           {fileName, keys}));
    }
    // An unknown tag character set is said once; tags are then read by the
    // default rule (the setting itself stays as the user wrote it).
    if (!IsKnownCharset(s.TagCharset))
        ReportError(FillIn(Tr("Zarlo",
                              "The character set \"%1\" of the setting TAGCHARSET is not known here.\nID3v1 "
                              "tags are read as UTF-8, or as Latin-1 where they are not valid UTF-8."),
                           {s.TagCharset}));
    if (!CanConvertFrom(s.LibCharset))
        ReportError(FillIn(Tr("Zarlo",
                              "The character set \"%1\" of the setting LIBCHARSET is not known here.\nLibrary "
                              "texts that are not valid UTF-8 are read as %2."),
                           {s.LibCharset, DefaultLibraryCharset}));
    // The last library is loaded again only when the user asked for it.
    if (!stored || !s.ReopenLastLibrary || s.LastLibrary.empty()) {
        s.LastLibrary.clear();
        return;
    }
    // A last library that cannot be loaded (gone, no regular file, damaged)
    // is reported; the file stays as it is, and without a current name a
    // later Save library asks for one instead of overwriting it. LASTLIB is
    // then stored empty, so the report comes once.
    RunGuarded(
        [&] {
            TLoadedLibrary loaded = ReadAnyLibrary(s.LastLibrary, s.LibCharset);
            FState.Library = std::move(loaded.Songs);
            FState.LibraryFormat = loaded.Format;
            FState.LibraryFileName = s.LastLibrary;
            FState.MusicFolders = std::move(loaded.MusicFolders);
        },
        [this](const std::string& text) { ReportError(text); });
    if (FState.LibraryFileName.empty())
        s.LastLibrary.clear();
}

void TMainWindow::RemoveLeftoverTemps()
{
    // A save killed midway left its hidden temporary file beside the file it
    // was to replace; the settings files this run reads and writes are
    // cleared of theirs now, not only at their next save. (Every library
    // loaded, the last one included, is cleared of its own by the load.)
    RemoveLeftoverTemp(FState.SettingsPlace.ReadFile);
    if (FState.SettingsPlace.WriteFile != FState.SettingsPlace.ReadFile)
        RemoveLeftoverTemp(FState.SettingsPlace.WriteFile);
    // A song file write that was cut is played back: the file is the old
    // one again, and no journal stays.
    RecoverFileEdits(ExtractFilePath(FState.SettingsFile()) + TagJournalName);
}

void TMainWindow::ApplySettingsToControls()
{
    PlaceWindow(FState.Settings.WindowLeft, FState.Settings.WindowTop);
    FBrowse->PlayerPanel()->LoadFromSettings(FState.Settings);
    FExport->LoadFromSettings(FState.Settings);
}

QPoint PlaceOnScreen(const QRect& wanted, const QRect& area)
{
    // The right and bottom edges are pulled in first, so a window larger
    // than the area keeps its title strip (top left) on screen.
    const int x = std::max(area.left(), std::min(wanted.x(), area.right() + 1 - wanted.width()));
    const int y = std::max(area.top(), std::min(wanted.y(), area.bottom() + 1 - wanted.height()));
    return {x, y};
}

void TMainWindow::PlaceWindow(int x, int y)
{
    // The window goes onto the screen that holds most of it at the stored
    // position, within that screen's available area (inside panels and at
    // any scale). A position outside every screen gives way to the designed
    // one on the primary screen, so the window can always be reached.
    QRect wanted(x, y, skin::WindowWidth, skin::WindowHeight);
    const QScreen* target = nullptr;
    qint64 best = 0;
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect common = s->geometry().intersected(wanted);
        const qint64 size = qint64{common.width()} * common.height();
        if (!common.isEmpty() && size > best) {
            best = size;
            target = s;
        }
    }
    if (!target) {
        wanted.moveTo(skin::DesignedLeft, skin::DesignedTop);
        target = QGuiApplication::primaryScreen();
    }
    move(target ? PlaceOnScreen(wanted, target->availableGeometry()) : wanted.topLeft());
    // Until the user moves the window, the stored position is kept as it
    // was: a position pulled onto a smaller screen or a larger scale comes
    // back on the next start with the screen the user left it on.
    FStoredPosition = QPoint(x, y);
    FPlacedPosition = pos();
}

TSettings TMainWindow::CurrentSettings() const
{
    TSettings s = FState.Settings;
    s.LastLibrary = FState.LibraryFileName;
    // A Wayland compositor places the window and never tells where (pos()
    // stays 0,0): the position stored by an X11 run is kept as it is. On
    // X11 a window the user did not move keeps the stored position, also
    // when the start pulled it onto the screen.
    if (!OnWayland()) {
        const QPoint at = pos() != FPlacedPosition ? pos() : FStoredPosition;
        s.WindowLeft = at.x();
        s.WindowTop = at.y();
    }
    FBrowse->PlayerPanel()->StoreToSettings(s);
    FExport->StoreToSettings(s);
    return s;
}

void TMainWindow::closeEvent(QCloseEvent* e)
{
    if (!FClosed) {
        // Unsaved changes to the library: the user may save them, drop them
        // or keep the window open. A save that fails keeps it open too.
        bool goOn = false;
        RunGuarded([this, &goOn] { goOn = FBrowse->ConfirmDiscardChanges(); },
                   [this](const std::string& text) { ReportError(text); });
        if (!goOn) {
            e->ignore();
            return;
        }
        FClosed = true;
        FAbout->SetActive(false);
        FBrowse->PlayerPanel()->NoteResumePoint();
        FPlayer.UnloadModule();
        // A settings file that cannot be written is said before the window
        // goes, with the place the settings were meant for; the old file
        // stays whole.
        if (!FSettingsUnreadable)
            RunGuarded([this] { StoreSettings(SettingsFile(), CurrentSettings()); },
                       [this](const std::string& text) {
                           FDialogs->ShowError(FillIn(Tr("Zarlo",
                                                         "Could not save the settings to %1: %2.\nThe "
                                                         "settings of this session were not kept."),
                                                      {SettingsFile(), text}));
                       });
    }
    e->accept();
}

void TMainWindow::ReportError(const std::string& text)
{
    if (FCreating)
        FPendingMessages.push_back(text);
    else
        FDialogs->ShowError(text);
}

void TMainWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!FPendingMessages.empty())
        QTimer::singleShot(0, this, &TMainWindow::ShowPendingMessages);
}

void TMainWindow::ShowPendingMessages()
{
    std::vector<std::string> messages;
    messages.swap(FPendingMessages);
    for (const std::string& m : messages)
        FDialogs->ShowError(m);
}

// ---------------------------------------------------------------------------
// Controls by name, for the pages' callers and tests

int TMainWindow::HoverCol() const { return FBrowse->HoverCol(); }
int TMainWindow::HoverRow() const { return FBrowse->HoverRow(); }
TBrowseList* TMainWindow::List() const { return FBrowse->List(); }
QLabel* TMainWindow::InfoLine() const { return FBrowse->InfoLine(); }
QLabel* TMainWindow::FolderPanel(int i) const { return FBrowse->FolderPanel(i); }
TImageButton* TMainWindow::Button(const QString& name) const { return findChild<TImageButton*>(name); }
TOptionImage* TMainWindow::Option(const QString& name) const { return findChild<TOptionImage*>(name); }
QLineEdit* TMainWindow::Edit(const QString& name) const { return findChild<QLineEdit*>(name); }
TSlider* TMainWindow::VolumeSlider() const { return FBrowse->PlayerPanel()->VolumeSlider(); }
QWidget* TMainWindow::PlayerPanel() const { return FBrowse->PlayerPanel(); }
QStackedWidget* TMainWindow::Banner() const { return FAbout->Banner(); }
TTransitionImage* TMainWindow::BannerImage(int i) const { return FAbout->BannerImage(i); }
QTimer& TMainWindow::BannerTick() { return FAbout->BannerTick(); }
void TMainWindow::NextBannerPage() { FAbout->NextBannerPage(); }

} // namespace zarlo
