#include "app/MainWindow.h"

#include "app/pages/AboutPage.h"
#include "app/pages/AddPage.h"
#include "artwork/Artwork.h"
#include "library/ui/BrowseList.h"
#include "library/LibraryCharset.h"
#include "common/Charset.h"
#include "app/pages/BrowsePage.h"
#include "app/CFimage.h"
#include "app/pages/ConfigPage.h"
#include "platform/Dialogs.h"
#include "app/ErrorGuard.h"
#include "app/pages/ExportPage.h"
#include "common/FileIO.h"
#include "platform/Fonts.h"
#include "app/ImageButton.h"
#include "player/ui/MediaKeys.h"
#include "app/pages/PanelControls.h"
#include "app/pages/PlayerPanel.h"
#include "platform/ShellOpen.h"
#include "artwork/Skin.h"
#include "app/SkinWidgets.h"
#include "player/ui/Slider.h"
#include "media/TagText.h"
#include "platform/cGraph.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>

namespace zarlo {

TfmMain::TfmMain(const TStartOptions& options) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    FState.AppFolder = options.AppFolder.empty() ? AppFolder(0) : options.AppFolder;
    FState.SettingsPlace = FindSettingsPlace(FState.AppFolder);
    if (options.Dialogs) {
        FDialogs = options.Dialogs;
    } else {
        FOwnDialogs = std::make_unique<TQtDialogs>(this);
        FDialogs = FOwnDialogs.get();
    }
    BuildWindow();
    FormCreate();
    // Without a session bus the program runs as before, silently.
    FPanelControls =
        std::make_unique<TPanelControls>(*FBrowse->PlayerPanel(), FState.Player, static_cast<IPageHost&>(*this));
    FMediaKeys = std::make_unique<TMediaKeys>(*FPanelControls);
    FMediaKeys->Offer();
}

TfmMain::~TfmMain()
{
    FMediaKeys.reset();
    FAbout->SetActive(false);
    if (FState.Player)
        FState.Player->UnloadModule();
}

// ---------------------------------------------------------------------------
// The frame: background, title strip and the stack of pages

void TfmMain::BuildWindow()
{
    setWindowTitle(QStringLiteral("Zarlo"));
    setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11));
    SetPageBackground(this);
    setFixedSize(skin::WindowWidth, skin::WindowHeight);

    FMain = new TBackground(this);
    FMain->setObjectName(QStringLiteral("iMain"));
    FMain->setGeometry(0, 0, skin::WindowWidth, skin::WindowHeight);

    auto* caption = new QLabel(QStringLiteral("ZARLO"), this);
    caption->setObjectName(QStringLiteral("Label1"));
    caption->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11, true));
    caption->setAttribute(Qt::WA_TranslucentBackground);
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    caption->move(232, 72);
    caption->adjustSize();

    struct TMark {
        const char* Name;
        QRect Place;
        const char* Hint;
        void (TfmMain::*Handler)();
    };
    const TMark marks[] = {
        {"btHelp", art::HelpMarkRect, "Help", &TfmMain::btHelpClick},
        {"btMin", art::MinimiseMarkRect, "Minimize", &TfmMain::showMinimized},
        {"btClose", art::CloseMarkRect, "Close", nullptr},
    };
    for (const TMark& m : marks) {
        auto* area = new TClickArea(this, m.Place, QString::fromLatin1(m.Hint));
        area->setObjectName(QString::fromLatin1(m.Name));
        if (m.Handler)
            connect(area, &TClickArea::clicked, this, m.Handler);
        else
            connect(area, &TClickArea::clicked, this, [this] { close(); });
    }

    FNotebook = new QStackedWidget(this);
    FNotebook->setObjectName(QStringLiteral("Notebook"));
    FNotebook->setGeometry(skin::PageRect);
    SetPageBackground(FNotebook);
    auto* openPage = new QWidget;
    SetPageBackground(openPage);
    FNotebook->addWidget(openPage);
    FNotebook->addWidget(FBrowse = new TBrowsePage(FState, *this));
    FNotebook->addWidget(FAdd = new TAddPage(FState, *this));
    FNotebook->addWidget(FAbout = new TAboutPage(FState, *this));
    FNotebook->addWidget(FConfig = new TConfigPage(FState, *this));
    FNotebook->addWidget(FExport = new TExportPage(FState, *this));
    FNotebook->setCurrentIndex(pgBrowse);
    connect(FNotebook, &QStackedWidget::currentChanged, this, &TfmMain::NotebookPageChanged);
}

void TfmMain::ShowPage(TNotebookPage page) { FNotebook->setCurrentIndex(page); }

int TfmMain::CurrentPage() const { return FNotebook->currentIndex(); }

void TfmMain::NotebookPageChanged(int page)
{
    FAbout->SetActive(page == pgAbout);
    if (auto* shown = qobject_cast<TPage*>(FNotebook->widget(page)))
        shown->PageShown();
}

void TfmMain::RefreshView() { FBrowse->RefreshView(); }

void TfmMain::btHelpClick()
{
    // Nothing happens when the help document is missing.
    ShellOpenDocument(FState.AppFolder + "help/index.html");
}

// ---------------------------------------------------------------------------
// Start-up and shutdown

void TfmMain::FormCreate()
{
    StartPlayer();
    ShapeWindow(art::SkinImage(), *this);
    PaintBackground();
    // The folder panels start blank and hidden: the top level.
    ResetFolderPath(FState.FolderPath);
    LoadSettingsAndLastLibrary();
    ApplySettingsToControls();
    RefreshView();
    FCreating = false;
}

void TfmMain::StartPlayer()
{
    TElPlayer* player = &FElPlayer.Players().GetItems(0);
    player->PathToDLL = FState.AppFolder + "elamp.esp";
    FState.Player = player;
    FBrowse->PlayerPanel()->AttachPlayer(*player, this);
    RunGuarded(
        [player] {
            player->LoadModule();
            player->SetPriority(15);
        },
        [this, player](const std::string& text) {
            const std::string detail = player->LoadFailureText();
            ReportError("The player module \"" + player->PathToDLL + "\" could not be started: " + text +
                        (detail.empty() ? std::string() : " (" + detail + ")") +
                        ".\nThe built-in player is not available; everything else works.");
        });
}

void TfmMain::PaintBackground()
{
    // The texture is painted over the background picture once.
    const qreal dpr = devicePixelRatioF();
    FMain->SetPicture(art::Background(dpr));
    QPainter canvas(&FMain->Picture());
    const QRect whole(0, 0, skin::WindowWidth, skin::WindowHeight);
    PaintFromBitmap(canvas, QRectF(whole), art::Texture(dpr), false, NoColour, whole);
}

void TfmMain::LoadSettingsAndLastLibrary()
{
    TSettings& s = FState.Settings;
    s = DefaultSettings(FState.AppFolder);
    bool stored = false;
    const std::string& fileName = FState.SettingsPlace.ReadFile;
    RunGuarded([&] { stored = LoadSettings(fileName, s); },
               [this, &fileName](const std::string& text) {
                   // Keep the defaults for this run and leave the file alone
                   // at shutdown, so the stored values are not lost.
                   FSettingsUnreadable = true;
                   ReportError("The settings file \"" + fileName + "\" could not be read: " + text +
                               ".\nThe program starts with its default settings and will not overwrite the file.");
               });
    // An unknown tag character set is said once; tags are then read by the
    // default rule (the setting itself stays as the user wrote it).
    if (!IsKnownCharset(s.TagCharset))
        ReportError("The character set \"" + s.TagCharset + "\" of the setting TAGCHARSET is not known here." +
                    "\nID3v1 tags are read as UTF-8, or as Latin-1 where they are not valid UTF-8.");
    if (!CanConvertFrom(s.LibCharset))
        ReportError("The character set \"" + s.LibCharset + "\" of the setting LIBCHARSET is not known here." +
                    "\nLibrary texts that are not valid UTF-8 are read as " + DefaultLibraryCharset + ".");
    // The last library is loaded again only when the user asked for it.
    if (!stored || !s.AutoLoad || s.LastLib.empty() || !FileExists(s.LastLib)) {
        s.LastLib.clear();
        return;
    }
    const bool loaded = RunGuarded([&] { LoadLibraryAsUtf8(FState.MainGrid, s.LastLib, s.LibCharset); },
                                   [this, &s](const std::string& text) {
                                       ReportError("The library \"" + s.LastLib + "\" could not be loaded: " + text);
                                   });
    // The file of a failed load stays as it is; without a current name a
    // later Save library asks for one instead of overwriting it.
    if (loaded)
        FState.LibraryFileName = s.LastLib;
    else
        s.LastLib.clear();
}

void TfmMain::ApplySettingsToControls()
{
    PlaceWindow(FState.Settings.LastX, FState.Settings.LastY);
    FBrowse->PlayerPanel()->LoadFromSettings(FState.Settings);
    FExport->LoadFromSettings(FState.Settings);
}

void TfmMain::PlaceWindow(int x, int y)
{
    // A stored position that puts the window outside every screen gives way
    // to the designed one, so the window can always be reached.
    const QRect wanted(x, y, skin::WindowWidth, skin::WindowHeight);
    bool onScreen = false;
    for (const QScreen* s : QGuiApplication::screens())
        onScreen = onScreen || s->geometry().intersects(wanted);
    if (onScreen)
        move(x, y);
    else
        move(skin::DesignedLeft, skin::DesignedTop);
}

TSettings TfmMain::CurrentSettings() const
{
    TSettings s = FState.Settings;
    s.LastLib = FState.LibraryFileName;
    s.LastX = pos().x();
    s.LastY = pos().y();
    FBrowse->PlayerPanel()->StoreToSettings(s);
    FExport->StoreToSettings(s);
    return s;
}

void TfmMain::closeEvent(QCloseEvent* e)
{
    if (!FClosed) {
        FClosed = true;
        FAbout->SetActive(false);
        if (FState.Player)
            FState.Player->UnloadModule();
        // A settings file that cannot be written is not worth a question at
        // shutdown; the old file stays whole.
        if (!FSettingsUnreadable)
            RunGuarded([this] { StoreSettings(SettingsFile(), CurrentSettings()); }, [](const std::string&) {});
    }
    e->accept();
}

bool TfmMain::event(QEvent* e)
{
    // The level meter's message, posted from the module's thread.
    if (e->type() == UM_LEVELS) {
        FBrowse->PlayerPanel()->UMLevels();
        return true;
    }
    return QWidget::event(e);
}

void TfmMain::ReportError(const std::string& text)
{
    if (FCreating)
        FPendingMessages.push_back(text);
    else
        FDialogs->ShowError(text);
}

void TfmMain::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!FPendingMessages.empty())
        QTimer::singleShot(0, this, &TfmMain::ShowPendingMessages);
}

void TfmMain::ShowPendingMessages()
{
    std::vector<std::string> messages;
    messages.swap(FPendingMessages);
    for (const std::string& m : messages)
        FDialogs->ShowError(m);
}

// ---------------------------------------------------------------------------
// Controls by name, for the pages' callers and tests

int TfmMain::HoverCol() const { return FBrowse->HoverCol(); }
int TfmMain::HoverRow() const { return FBrowse->HoverRow(); }
TBrowseList* TfmMain::List() const { return FBrowse->List(); }
QLabel* TfmMain::InfoLine() const { return FBrowse->InfoLine(); }
QLabel* TfmMain::FolderPanel(int i) const { return FBrowse->FolderPanel(i); }
TImageButton* TfmMain::Button(const QString& name) const { return findChild<TImageButton*>(name); }
TOptionImage* TfmMain::Option(const QString& name) const { return findChild<TOptionImage*>(name); }
QLineEdit* TfmMain::Edit(const QString& name) const { return findChild<QLineEdit*>(name); }
TSlider* TfmMain::VolumeSlider() const { return FBrowse->PlayerPanel()->Slider2(); }
QWidget* TfmMain::PlayerPanel() const { return FBrowse->PlayerPanel(); }
QStackedWidget* TfmMain::Banner() const { return FAbout->Banner(); }
TTransitionImage* TfmMain::BannerImage(int i) const { return FAbout->BannerImage(i); }
QTimer& TfmMain::BanTimer() { return FAbout->BanTimer(); }
void TfmMain::NextBannerPage() { FAbout->NextBannerPage(); }

} // namespace zarlo
