/*
 * Builds the main window at fixed pixel positions, starts it up and runs its library commands. The
 * constructor creates the controls first, because the start-up steps then write settings, pictures
 * and the first view into them. The library table and the folder path are the source of the Browse
 * page: a command changes one or both and then calls RefreshView, which rebuilds the visible rows,
 * panels and info line from them. Errors go through ReportError, which holds them back until the
 * window has been shown. Closing unloads the player and stores the settings gathered from the
 * controls.
 */
#include "Main.h"

#include "Artwork.h"
#include "BrowseList.h"
#include "CFimage.h"
#include "Dialogs.h"
#include "FileIO.h"
#include "Fonts.h"
#include "ImageButton.h"
#include "ShellOpen.h"
#include "SkinWidgets.h"
#include "TransitionImage.h"
#include "cGraph.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QScreen>
#include <QSlider>
#include <QStackedWidget>

namespace zarlo {

namespace {

const QColor PageColour(123, 148, 123);
constexpr int WindowWidth = 550, WindowHeight = 380;
constexpr int DesignedLeft = 145, DesignedTop = 97;

// Filters of the library dialogs: the program's library files, then all.
const char* const LibraryFilter = "ZARLO Library (*.zlb);;All files (*)";

// Decoded as UTF-8 and shown as plain text by BuildAboutPage, so markup here would appear
// literally.
const char* const AboutText =
    "ZARLO\n"
    "MP3 library and player\n"
    "\n"
    "Keeps a catalogue of your MP3 files in a three-level folder tree, "
    "plays them with its built-in player or hands them to another player, "
    "and saves lists as playlists or HTML pages.\n"
    "\n"
    "Program and artwork: the Zarlo developers.\n"
    "MP3 decoding in the player module: libmpg123.\n"
    "\n"
    "This program is freeware: you may use and pass it on free of charge. "
    "It comes without any warranty; use it at your own risk.";

// Sets two palette roles because plain widgets paint Window while text views paint Base. Without
// autoFillBackground a plain child widget would paint no background of its own.
void SetBackground(QWidget* w, const QColor& c)
{
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    pal.setColor(QPalette::Base, c);
    w->setPalette(pal);
}

// Paths and settings are kept as strings in the local 8-bit encoding, while the controls hold
// QString. The two conversions must stay a matching pair, since SaveName goes out through one and
// comes back through the other.
QString FromLocal(const std::string& s) { return QString::fromLocal8Bit(s); }
std::string ToLocal(const QString& s) { return s.toLocal8Bit().toStdString(); }

} // namespace

TfmMain::TfmMain(const TStartOptions& options) :
    QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
    FAppFolder(options.AppFolder.empty() ? AppFolder(0) : options.AppFolder)
{
    // Dialogs passed in by the caller are borrowed and must outlive their use by this window;
    // otherwise the window makes and owns a Qt set. FDialogs is the pointer used in both cases.
    if (options.Dialogs) {
        FDialogs = options.Dialogs;
    } else {
        FOwnDialogs = std::make_unique<TQtDialogs>(this);
        FDialogs = FOwnDialogs.get();
    }
    // The order matters: FormCreate writes to the background, the sliders, the option images and
    // the name field, which BuildWindow creates.
    BuildWindow();
    FormCreate();
}

// Covers a window destroyed without a close event. After a normal close this is the second
// UnloadModule call on the same player, so that call has to accept being repeated.
TfmMain::~TfmMain()
{
    FBanTimer.stop();
    if (FPlayer)
        FPlayer->UnloadModule();
}

// ---------------------------------------------------------------------------
// Building the controls as designed

QLabel* TfmMain::AddLabel(QWidget* parent, const QString& text, int x, int y, bool bold)
{
    auto* l = new QLabel(text, parent);
    l->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11, bold));
    l->move(x, y);
    // No layout manages these labels, so the size is taken from the text, after the font is set.
    l->adjustSize();
    return l;
}

// The object name is the key by which Button finds the control later. Tags go up in steps of two,
// because the picture after the tag is the pressed look: tag 18 shows 18, then 19 while held.
TImageButton* TfmMain::AddButton(QWidget* parent, const char* name, int x, int y, int tag, const QString& hint)
{
    auto* b = new TImageButton(parent, tag, hint);
    b->setObjectName(QString::fromLatin1(name));
    b->move(x, y);
    return b;
}

// The state is also the picture index: the configuration page uses 3 and 4, the save page 5 and 6.
TOptionImage* TfmMain::AddOption(QWidget* parent, const char* name, int x, int y, int state)
{
    auto* o = new TOptionImage(parent, state);
    o->setObjectName(QString::fromLatin1(name));
    o->move(x, y);
    return o;
}

QLineEdit* TfmMain::AddEdit(QWidget* parent, const char* name, int x, int y, int width)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(x, y, width, 19);
    e->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11));
    return e;
}

void TfmMain::BuildWindow()
{
    setWindowTitle(QStringLiteral("Zarlo"));
    setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11));
    SetBackground(this, PageColour);
    setFixedSize(WindowWidth, WindowHeight);

    // Created before its siblings so that it lies at the bottom: Qt stacks later children above
    // earlier ones. The caption, the click areas and the notebook must therefore follow it.
    FMain = new TBackground(this);
    FMain->setObjectName(QStringLiteral("iMain"));
    FMain->setGeometry(0, 0, WindowWidth, WindowHeight);

    auto* caption = new QLabel(QStringLiteral("ZARLO"), this);
    caption->setObjectName(QStringLiteral("Label1"));
    caption->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11, true));
    caption->setAttribute(Qt::WA_TranslucentBackground);
    // Lets mouse events pass through the caption to the widget under it, so the text does not
    // block part of the strip.
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    caption->move(232, 72);
    caption->adjustSize();

    // The three areas are 13 pixels wide and start 14 apart, at 447, 461 and 475, to match marks
    // drawn in the background picture. Moving one means changing the picture too.
    auto* help = new TClickArea(this, QRect(447, 72, 13, 13), QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("btHelp"));
    connect(help, &TClickArea::clicked, this, &TfmMain::btHelpClick);
    auto* minimise = new TClickArea(this, QRect(461, 72, 13, 13), QStringLiteral("Minimize"));
    minimise->setObjectName(QStringLiteral("btMin"));
    connect(minimise, &TClickArea::clicked, this, [this] { showMinimized(); });
    auto* closeMark = new TClickArea(this, QRect(475, 72, 13, 13), QStringLiteral("Close"));
    closeMark->setObjectName(QStringLiteral("btClose"));
    connect(closeMark, &TClickArea::clicked, this, [this] { close(); });

    FNotebook = new QStackedWidget(this);
    FNotebook->setObjectName(QStringLiteral("Notebook"));
    FNotebook->setGeometry(57, 87, 432, 212);
    SetBackground(FNotebook, PageColour);
    // An empty page that takes index 0. The order of the addWidget calls gives the page numbers,
    // which must agree with the pg constants passed to ShowPage.
    auto* openPage = new QWidget;
    SetBackground(openPage, PageColour);
    FNotebook->addWidget(openPage);
    FNotebook->addWidget(BuildBrowsePage());
    FNotebook->addWidget(BuildAddPage());
    FNotebook->addWidget(BuildAboutPage());
    FNotebook->addWidget(BuildConfigPage());
    FNotebook->addWidget(BuildHtmlPage());
    FNotebook->setCurrentIndex(pgBrowse);
    // Connected after the first page is chosen, so the handler does not run while the window is
    // still being built.
    connect(FNotebook, &QStackedWidget::currentChanged, this, &TfmMain::NotebookPageChanged);

    // Milliseconds between banner changes. The timer is started by NotebookPageChanged when the
    // About page opens.
    FBanTimer.setInterval(5000);
    connect(&FBanTimer, &QTimer::timeout, this, &TfmMain::NextBannerPage);
}

QWidget* TfmMain::BuildBrowsePage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("pgBrowse"));
    SetBackground(page, PageColour);

    auto* frame = new QFrame(page); // Shape2
    frame->setGeometry(2, 2, 428, 166);
    frame->setFrameShape(QFrame::Box);
    // Created before the folder panels and the list, so the stripes lie behind both.
    FStripes = new TStripes(page); // iPolosi
    FStripes->setGeometry(3, 3, 426, 164);

    const QFont panelFont = DesignFont(QStringLiteral("MS Sans Serif"), 11, true);
    for (int i = 0; i < 3; ++i) {
        FFolders[i] = new TFolderPanel(page);
        FFolders[i]->setObjectName(QStringLiteral("Folder%1").arg(i + 1));
        // Panels are 18 high but 17 apart, so neighbours share one border line: the tops are 2, 19
        // and 36. Whichever panel is double-clicked, the view goes up by a single step.
        FFolders[i]->setGeometry(2, 2 + 17 * i, 428, 18);
        FFolders[i]->setFont(panelFont);
        FFolders[i]->hide();
        FFolders[i]->OnDoubleClick = [this] { FolderUpCmd(); };
    }

    FShowGridView = new TBrowseList(FShowGrid, page);
    FShowGridView->setObjectName(QStringLiteral("ShowGrid"));
    FShowGridView->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11));
    // A provisional place. ArrangeBrowseList sets the real top and height as soon as the first
    // view is built.
    FShowGridView->setGeometry(3, 3, 426, 19);
    // The three handlers read row numbers as rows of the folder view, so they do nothing while the
    // queue is shown in the same list.
    connect(FShowGridView, &TBrowseList::openRow, this, [this] {
        if (!FQueueShown)
            OpenCurrentRow();
    });
    connect(FShowGridView, &TBrowseList::folderUp, this, [this] {
        if (!FQueueShown)
            FolderUpCmd();
    });
    connect(FShowGridView, &TBrowseList::rowSelected, this, [this](int row) {
        if (!FQueueShown)
            ShowRowInfo(row);
    });

    auto* bar = new QFrame(page); // Shape1
    bar->setGeometry(2, 167, 428, 22);
    bar->setFrameShape(QFrame::Box);

    AddButton(page, "bt11", 3, 168, 18, QStringLiteral("Move up"));
    FInfo = new QLabel(QStringLiteral("General Info"), page);
    FInfo->setObjectName(QStringLiteral("lINFO"));
    FInfo->setTextFormat(Qt::PlainText); // a stored file name, never markup
    FInfo->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11, true));
    FInfo->setGeometry(24, 172, 385, 13);
    AddButton(page, "bt12", 409, 168, 20, QStringLiteral("Move down"));

    auto* folderUp = AddButton(page, "Image1", 3, 190, 14, QStringLiteral("Folder up"));
    connect(folderUp, &TImageButton::clicked, this, &TfmMain::FolderUpCmd);
    AddButton(page, "Image2", 40, 190, 36, QStringLiteral("Play file(s)"));
    AddButton(page, "Image21", 60, 190, 52, QStringLiteral("Play random files"));
    auto* exportBtn = AddButton(page, "Image3", 104, 190, 34, QStringLiteral("Save selected songs to playlist/HTML"));
    connect(exportBtn, &TImageButton::clicked, this, &TfmMain::Image3Click);
    AddButton(page, "Image15", 152, 190, 40, QStringLiteral("Add file(s)"));
    AddButton(page, "bt16", 172, 190, 12, QStringLiteral("Delete item"));
    AddButton(page, "Image5", 192, 190, 38, QStringLiteral("Edit item"));
    AddButton(page, "Image16", 212, 190, 42, QStringLiteral("Move selected items"));
    AddButton(page, "btShowQ", 260, 190, 56, QStringLiteral("Show/hide queue list"));
    AddButton(page, "btClearSel", 280, 190, 58, QStringLiteral("Clear selection"));
    connect(AddButton(page, "Image7", 316, 190, 8, QStringLiteral("Save library")), &TImageButton::clicked, this,
            &TfmMain::Image7Click);
    connect(AddButton(page, "Image6", 336, 190, 6, QStringLiteral("Load library")), &TImageButton::clicked, this,
            &TfmMain::Image6Click);
    connect(AddButton(page, "Image10", 356, 190, 4, QStringLiteral("New Library")), &TImageButton::clicked, this,
            &TfmMain::Image10Click);
    connect(AddButton(page, "Image8", 389, 190, 22, QStringLiteral("Configure")), &TImageButton::clicked, this,
            &TfmMain::Image8Click);
    connect(AddButton(page, "Image9", 409, 190, 24, QStringLiteral("About")), &TImageButton::clicked, this,
            &TfmMain::Image9Click);

    // Built last so that it lies above the other controls of the page. ArrangeBrowseList also
    // relies on it being a sibling of the list, as stackUnder works between children of one
    // parent.
    BuildPlayerPanel(page);
    return page;
}

void TfmMain::BuildPlayerPanel(QWidget* page)
{
    FPlayerPanel = new QWidget(page); // pnPlayer
    FPlayerPanel->setObjectName(QStringLiteral("pnPlayer"));
    // From 134 with height 55 the panel ends at 189, exactly where the info bar ends (167 + 22).
    // When visible it covers that bar's middle and the lower list rows.
    FPlayerPanel->setGeometry(23, 134, 386, 55);
    SetBackground(FPlayerPanel, PageColour);
    const qreal dpr = devicePixelRatioF();

    auto* back = new QLabel(FPlayerPanel); // Image23
    back->setGeometry(0, 0, 384, 35);
    back->setPixmap(art::PlayerPanelBackground(dpr));

    // The minimise and maximise marks share one rectangle, so just one of them may be visible at a
    // time. The panel starts in its large form, with the maximise mark hidden.
    auto* mini = new TClickArea(FPlayerPanel, QRect(375, 0, 9, 9), QStringLiteral("Minimize"));
    mini->setObjectName(QStringLiteral("btMini"));
    mini->SetPicture(art::MiniButton(false, dpr));
    auto* maxi = new TClickArea(FPlayerPanel, QRect(375, 0, 9, 9), QStringLiteral("Maximize"));
    maxi->setObjectName(QStringLiteral("btMaxi"));
    maxi->SetPicture(art::MiniButton(true, dpr));
    maxi->hide();

    AddButton(FPlayerPanel, "bp1", 1, 11, 44, QStringLiteral("Play"));
    AddButton(FPlayerPanel, "bp2", 21, 11, 46, QStringLiteral("Pause/Resume"));
    AddButton(FPlayerPanel, "bp3", 41, 11, 48, QStringLiteral("Stop"));
    AddButton(FPlayerPanel, "bp4", 61, 11, 54, QStringLiteral("Next song"));

    FSlider1 = new QSlider(Qt::Horizontal, FPlayerPanel); // position
    FSlider1->setObjectName(QStringLiteral("Slider1"));
    FSlider1->setGeometry(86, 21, 200, 14);
    FSlider2 = new QSlider(Qt::Horizontal, FPlayerPanel); // volume
    FSlider2->setObjectName(QStringLiteral("Slider2"));
    FSlider2->setGeometry(296, 21, 86, 14);
    // The same range as the stored volume, which ApplySettingsToControls clamps to 0 to 65535.
    // Full volume stands until the settings are applied.
    FSlider2->setRange(0, 65535);
    FSlider2->setValue(65535);

    auto* line = new QFrame(FPlayerPanel); // Shape6
    line->setGeometry(2, 37, 380, 1);
    line->setFrameShape(QFrame::HLine);
    auto* nowPlaying = AddLabel(FPlayerPanel, QString(), 2, 38);
    nowPlaying->setObjectName(QStringLiteral("lNowPlaying"));
    nowPlaying->setTextFormat(Qt::PlainText); // song titles, never markup
    FPlayerPanel->hide();
}

QWidget* TfmMain::BuildAddPage()
{
    auto* page = new QWidget;
    SetBackground(page, PageColour);
    struct TField {
        const char* Edit;
        const char* Label;
        bool Bold;
        int Width;
    };
    const TField fields[] = {
        {"eFilePath", "File Name", true, 328}, {"eTitle", "Title", true, 328},
        {"eAuthor", "Author", true, 328},      {"eAdd", "Additional info", true, 97},
        {"eFolder1", "Folder 1", false, 328},  {"eFolder2", "Folder 2", false, 328},
        {"eFolder3", "Folder 3", false, 328},
    };
    // Rows start at 8 and step by 24, so the seven fields lie at 8, 32, 56, 80, 104, 128 and 152.
    // Labels sit 3 lower to line up with the text in the edits.
    int y = 8;
    for (const TField& f : fields) {
        AddEdit(page, f.Edit, 96, y, f.Width);
        AddLabel(page, QString::fromLatin1(f.Label), 9, y + 3, f.Bold);
        y += 24;
    }
    // Placed by hand beside the short fourth field: its row is at 80, plus the label offset of 3,
    // and the edit ends at 193. Adding or reordering fields above it means moving this label.
    AddLabel(page, QStringLiteral("(by default song duration)"), 201, 83);
    // Returns to the Browse page without touching the entry fields.
    connect(AddButton(page, "bt22", 390, 190, 32), &TImageButton::clicked, this, &TfmMain::bt22Click);
    AddButton(page, "bt21", 410, 190, 30);
    return page;
}

QWidget* TfmMain::BuildAboutPage()
{
    auto* page = new QWidget;
    SetBackground(page, PageColour);
    const qreal dpr = devicePixelRatioF();
    FBanner = new QStackedWidget(page);
    FBanner->setObjectName(QStringLiteral("banner"));
    FBanner->setGeometry(3, 3, 130, 185);
    // Addresses of the two members, so the loop can store each image it creates. NextBannerPage
    // later relies on FIm1 being on banner page 0 and FIm2 on page 1.
    TTransitionImage** images[2] = {&FIm1, &FIm2};
    for (int i = 0; i < 2; ++i) {
        auto* bannerPage = new QWidget;
        SetBackground(bannerPage, PageColour);
        auto* im = new TTransitionImage(bannerPage);
        im->setObjectName(QStringLiteral("im%1").arg(i + 1));
        im->setGeometry(1, 1, 128, 183);
        im->SetPicture(art::Banner(i, dpr));
        im->SetOperation(TTransition::aoZoom);
        im->SetSteps(3);
        *images[i] = im;
        FBanner->addWidget(bannerPage);
    }
    // Starting on the second page makes the first timer tick wrap round to the first one.
    FBanner->setCurrentIndex(1);

    auto* memo = new QPlainTextEdit(page); // Memo2
    memo->setObjectName(QStringLiteral("Memo2"));
    memo->setGeometry(136, 4, 289, 181);
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setFont(DesignFont(QStringLiteral("Small Fonts"), 9));
    SetBackground(memo, PageColour);
    memo->viewport()->setAutoFillBackground(false);
    memo->viewport()->setCursor(Qt::ArrowCursor);
    memo->setPlainText(QString::fromUtf8(AboutText));

    connect(AddButton(page, "Image11", 410, 190, 0), &TImageButton::clicked, this, &TfmMain::bt22Click);
    return page;
}

QWidget* TfmMain::BuildConfigPage()
{
    auto* page = new QWidget;
    SetBackground(page, PageColour);
    AddLabel(page, QStringLiteral("Configuration"), 170, 8, true);
    struct TOpt {
        const char* Name;
        const char* Label;
        int LabelX, LabelY, X, Y;
    };
    // The position in this table is the index in FOp. Image8Click fills the options from an array
    // of settings in the same order, so both must be changed together.
    const TOpt opts[] = {
        {"op1", "Use default windows MP3 player", 9, 51, 184, 49},
        {"op2", "Use absolute file paths", 9, 69, 184, 67},
        {"op3", "Load last library on start-up", 233, 33, 408, 31},
        {"op4", "Close ZARLO on play", 233, 51, 408, 49},
        {"op5", "Use Internal player", 9, 33, 184, 31},
    };
    for (int i = 0; i < 5; ++i) {
        AddLabel(page, QString::fromLatin1(opts[i].Label), opts[i].LabelX, opts[i].LabelY);
        // Starts as off; the true states are set each time Image8Click opens the page.
        FOp[i] = AddOption(page, opts[i].Name, opts[i].X, opts[i].Y, 4);
        TOptionImage* op = FOp[i];
        // The signal carries no sender, so the lambda captures the option it belongs to.
        connect(op, &TOptionImage::clicked, this, [this, op] { op1Click(op); });
    }
    AddLabel(page, QStringLiteral("Alternative player file name"), 9, 99);
    FOpe[0] = AddEdit(page, "ope1", 168, 96, 233);
    AddButton(page, "folderBT1", 404, 95, 6, QStringLiteral("Browse for the player program"));
    AddLabel(page, QStringLiteral("Alternative player command line"), 9, 123);
    FOpe[1] = AddEdit(page, "ope2", 168, 120, 233);
    AddLabel(page, QStringLiteral("Alternative drive letter"), 9, 145);
    FOpe[2] = AddEdit(page, "ope3", 168, 142, 25);
    // The limit also applies to text set by the program, so a longer stored value is cut to its
    // first character.
    FOpe[2]->setMaxLength(1);
    connect(AddButton(page, "Image12", 390, 190, 32), &TImageButton::clicked, this, &TfmMain::bt22Click);
    AddButton(page, "Image13", 410, 190, 30);
    return page;
}

QWidget* TfmMain::BuildHtmlPage()
{
    auto* page = new QWidget;
    SetBackground(page, PageColour);
    AddLabel(page, QStringLiteral("Save list as Playlist/HTML file"), 130, 6, true);
    struct TOpt {
        const char* Name;
        const char* Label;
        int LabelX, LabelY, X, Y;
    };
    // Entries 0 to 2 choose what is saved and 3 to 4 the format. oph1Click and the settings code
    // address the two groups by these indices, so the order is fixed.
    const TOpt opts[] = {
        {"oph1", "Save all songs", 233, 57, 384, 55},   {"oph2", "Save selected songs", 233, 75, 384, 73},
        {"oph3", "Save queue", 233, 93, 384, 91},       {"oph4", "Save as Playlist", 17, 57, 160, 55},
        {"oph5", "Save as HTML file", 17, 75, 160, 73},
    };
    for (int i = 0; i < 5; ++i) {
        AddLabel(page, QString::fromLatin1(opts[i].Label), opts[i].LabelX, opts[i].LabelY);
        // As designed: all songs, playlist.
        FOph[i] = AddOption(page, opts[i].Name, opts[i].X, opts[i].Y, (i == 0 || i == 3) ? 5 : 6);
        TOptionImage* op = FOph[i];
        connect(op, &TOptionImage::clicked, this, [this, op] { oph1Click(op); });
    }
    AddLabel(page, QStringLiteral("Save to"), 17, 147);
    FEName = AddEdit(page, "eName", 64, 144, 321);
    AddButton(page, "folderBT2", 388, 143, 6, QStringLiteral("Choose the file to save to"));
    connect(AddButton(page, "Image17", 390, 190, 32), &TImageButton::clicked, this, &TfmMain::bt22Click);
    AddButton(page, "imOKh", 410, 190, 30);
    return page;
}

// ---------------------------------------------------------------------------
// Start-up and shutdown

void TfmMain::FormCreate()
{
    // Step 1: state fields start cleared (member initialisers).
    // Steps 2-5: the player and its decoder module.
    LoadModuleStep();
    // Step 6: the window's shape from the skin.
    ShapeWindow(art::SkinImage(), *this);
    // Step 7: the texture painted over the background picture.
    const qreal dpr = devicePixelRatioF();
    // The picture must be set before the painter below opens it, because the texture is drawn into
    // the background's own copy. The inner block ends the painter before the picture is used
    // further.
    FMain->SetPicture(art::Background(dpr));
    {
        QPainter canvas(&FMain->Picture());
        const QRect whole(0, 0, WindowWidth, WindowHeight);
        PaintFromBitmap(canvas, QRectF(whole), art::Texture(dpr), false, NoColour, whole);
    }
    // Step 8: the folder panels start blank and hidden (top level).
    ResetFolderPath(FFolderPath);
    // Steps 9-10: settings, then the last library.
    ForgetHoverCell();
    // Must come before the controls are filled and the first view is built, since it supplies
    // FSettings and, with AutoLoad on, the library rows.
    LoadSettingsStep();
    ApplySettingsToControls();
    // Step 11: the first view.
    RefreshView();
    // From here on ReportError opens a dialog at once instead of queueing the message.
    FCreating = false;
}

void TfmMain::LoadModuleStep()
{
    // Set before loading is tried and kept if loading fails, so a non-null FPlayer does not prove
    // that the module is loaded.
    FPlayer = &FElPlayer.Players().GetItems(0);
    FPlayer->PathToDLL = FAppFolder + "elamp.esp";
    try {
        FPlayer->LoadModule();
        // Inside the same try block: a failure to set the priority is reported like a failure to
        // load.
        FPlayer->SetPriority(15);
    } catch (const std::exception& e) {
        // The player's own detail is added in brackets when it has one. The exception ends here,
        // so start-up goes on without a working player.
        std::string detail = FPlayer->LoadFailureText();
        ReportError("The player module \"" + FPlayer->PathToDLL + "\" could not be started: " + e.what() +
                    (detail.empty() ? std::string() : " (" + detail + ")") +
                    ".\nThe built-in player is not available; everything else works.");
    }
}

void TfmMain::LoadSettingsStep()
{
    // Defaults go in first, so a setting that the file does not supply keeps a usable value.
    FSettings = DefaultSettings(FAppFolder);
    bool stored = false;
    try {
        stored = LoadSettings(SettingsFile(), FSettings);
    } catch (const TFileError& e) {
        // Keep the defaults for this run and leave the file alone at
        // shutdown, so the stored values are not lost.
        FSettingsUnreadable = true;
        ReportError("The settings file \"" + SettingsFile() + "\" could not be read: " + e.what() +
                    ".\nThe program starts with its default settings and will not overwrite the file.");
    }
    // Also reached after a read error, because stored is then still false. No library is opened in
    // either case.
    if (!stored) {
        FSettings.LastLib.clear();
        return;
    }
    // The last library is loaded again only when the user asked for it.
    if (!FSettings.AutoLoad || FSettings.LastLib.empty() || !FileExists(FSettings.LastLib)) {
        FSettings.LastLib.clear();
        return;
    }
    try {
        LoadLibrary(FMainGrid, FSettings.LastLib);
        FLibraryFileName = FSettings.LastLib;
    } catch (const TFileError& e) {
        // The file stays as it is; without a current name a later Save
        // library asks for one instead of overwriting it with what loaded.
        ReportError("The library \"" + FSettings.LastLib + "\" could not be loaded: " + e.what());
        FSettings.LastLib.clear();
    }
}

void TfmMain::ApplySettingsToControls()
{
    PlaceWindow(FSettings.LastX, FSettings.LastY);
    // Clamped to the slider's range before it is set.
    FSlider2->setValue(std::clamp(FSettings.Volume, 0, 65535));
    // Both groups are cleared first, then at most one image in each is chosen. SaveType 2 selects
    // FOph[4] and SaveGrid 3 selects FOph[2]; a value of 0 leaves its group without a choice.
    for (int i = 0; i < 5; ++i)
        FOph[i]->SetTag(6);
    if (FSettings.SaveType == 1 || FSettings.SaveType == 2)
        FOph[FSettings.SaveType == 1 ? 3 : 4]->SetTag(5);
    if (FSettings.SaveGrid >= 1 && FSettings.SaveGrid <= 3)
        FOph[FSettings.SaveGrid - 1]->SetTag(5);
    // With a null sender no choice changes; the call just repaints the five images.
    oph1Click(nullptr);
    FEName->setText(FromLocal(FSettings.SaveName));
}

void TfmMain::PlaceWindow(int x, int y)
{
    // A stored position that puts the window outside every screen gives way
    // to the designed one, so the window can always be reached.
    const QRect wanted(x, y, WindowWidth, WindowHeight);
    // An overlap of a single pixel counts. On one screen starting at x = 0, a window 550 wide
    // stored at x = -549 is kept, while one at -550 lies wholly outside and gets the designed
    // position.
    bool onScreen = false;
    for (const QScreen* s : QGuiApplication::screens())
        onScreen = onScreen || s->geometry().intersects(wanted);
    if (onScreen)
        move(x, y);
    else
        move(DesignedLeft, DesignedTop);
}

TSettings TfmMain::CurrentSettings() const
{
    // Starts from a copy of FSettings, so values without a control on show here, such as the last
    // folders, are carried through unchanged.
    TSettings s = FSettings;
    // The file now open, not the name read at start-up. An unnamed library is stored as an empty
    // name.
    s.LastLib = FLibraryFileName;
    s.LastX = pos().x();
    s.LastY = pos().y();
    s.Volume = FSlider2->value();
    // The reverse of ApplySettingsToControls: tag 5 on image 3 gives 1, on image 4 gives 2, and no
    // choice gives 0.
    s.SaveType = FOph[3]->Tag() == 5 ? 1 : FOph[4]->Tag() == 5 ? 2 : 0;
    s.SaveGrid = 0;
    for (int i = 0; i < 3; ++i)
        if (FOph[i]->Tag() == 5)
            s.SaveGrid = i + 1;
    s.SaveName = ToLocal(FEName->text());
    return s;
}

void TfmMain::closeEvent(QCloseEvent* e)
{
    // A window can receive more than one close event; the flag makes the shutdown work run once.
    if (!FClosed) {
        FClosed = true;
        FBanTimer.stop();
        if (FPlayer)
            FPlayer->UnloadModule();
        // When the file could not be read at start-up, FSettings holds defaults, and writing them
        // would replace the values still stored in it.
        if (!FSettingsUnreadable) {
            try {
                StoreSettings(SettingsFile(), CurrentSettings());
            } catch (const TFileError&) {
                // A settings file that cannot be written is not worth a
                // question at shutdown; the old file stays whole.
            }
        }
    }
    e->accept();
}

void TfmMain::ReportError(const std::string& text)
{
    // During construction the window is not yet visible, so the text is queued and showEvent
    // arranges for it to appear later.
    if (FCreating)
        FPendingMessages.push_back(text);
    else
        FDialogs->ShowError(text);
}

void TfmMain::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The zero timer runs once control is back in the event loop, so the dialogs do not open
    // inside the show event. Later show events find the queue empty and do nothing.
    if (!FPendingMessages.empty())
        QTimer::singleShot(0, this, &TfmMain::ShowPendingMessages);
}

void TfmMain::ShowPendingMessages()
{
    std::vector<std::string> messages;
    // Emptied before the first dialog opens. A dialog can run its own event loop, and a second
    // call arriving then must not show the same messages again.
    messages.swap(FPendingMessages);
    for (const std::string& m : messages)
        FDialogs->ShowError(m);
}

// ---------------------------------------------------------------------------
// Pages

int TfmMain::CurrentPage() const { return FNotebook->currentIndex(); }

void TfmMain::ShowPage(int page) { FNotebook->setCurrentIndex(page); }

void TfmMain::NotebookPageChanged(int page)
{
    // The banner timer and both animations run just while the About page is open. Starting the
    // timer anew gives the first banner its full interval.
    const bool about = page == pgAbout;
    if (about)
        FBanTimer.start();
    else
        FBanTimer.stop();
    FIm1->SetActive(about);
    FIm2->SetActive(about);
}

void TfmMain::bt22Click() { ShowPage(pgBrowse); }
void TfmMain::Image9Click() { ShowPage(pgAbout); }
void TfmMain::Image3Click() { ShowPage(pgHtml); }

// Refills the page from FSettings at every opening, so edits that were left by going back to the
// Browse page are dropped.
void TfmMain::Image8Click()
{
    const bool values[5] = {FSettings.DefaultPlayer, FSettings.AbsPath, FSettings.AutoLoad, FSettings.AutoClose,
                            FSettings.Owner};
    for (int i = 0; i < 5; ++i)
        FOp[i]->SetTag(values[i] ? 3 : 4);
    FOpe[0]->setText(FromLocal(FSettings.ApPath));
    FOpe[1]->setText(FromLocal(FSettings.ApLine));
    FOpe[2]->setText(FromLocal(FSettings.AltDrive));
    ShowPage(pgConfig);
}

// Flips the picture state between on (3) and off (4). FSettings is not changed here.
void TfmMain::op1Click(TOptionImage* sender) { sender->SetTag(sender->Tag() == 3 ? 4 : 3); }

void TfmMain::oph1Click(TOptionImage* sender)
{
    // A click on the image already chosen changes nothing, so a group cannot be emptied by
    // clicking. Clicking FOph[1] sets images 0 to 2 to 6, 5, 6 and leaves the format group alone.
    if (sender && sender->Tag() == 6) {
        const bool rows = sender == FOph[0] || sender == FOph[1] || sender == FOph[2];
        const int first = rows ? 0 : 3, last = rows ? 2 : 4;
        for (int i = first; i <= last; ++i)
            FOph[i]->SetTag(FOph[i] == sender ? 5 : 6);
    }
    for (TOptionImage* o : FOph)
        o->update();
}

void TfmMain::NextBannerPage()
{
    // Both images are stopped first, so the page change and the new effect are set up while
    // neither is running.
    FIm1->SetActive(false);
    FIm2->SetActive(false);
    // Steps forward, or back to the start when there is no next page. With two pages, 0 goes to 1;
    // from 1 the index stays as it was, which the second test takes as the sign to wrap to 0.
    const int old = FBanner->currentIndex();
    if (old + 1 < FBanner->count())
        FBanner->setCurrentIndex(old + 1);
    if (FBanner->currentIndex() == old)
        FBanner->setCurrentIndex(0);
    TTransitionImage* shown = FBanner->currentIndex() == 0 ? FIm1 : FIm2;
    struct TDraw {
        TTransition Operation;
        int Steps;
    };
    static constexpr TDraw draws[4] = {
        {TTransition::aoBlinds, 1}, {TTransition::aoIris, 2}, {TTransition::aoZoom, 3}, {TTransition::aoFade, 10}};
    // bounded(4) yields 0 to 3, so the number must follow the size of the draws table.
    const TDraw& d = draws[QRandomGenerator::global()->bounded(4)];
    shown->SetOperation(d.Operation);
    shown->SetSteps(d.Steps);
    FIm1->SetActive(true);
    FIm2->SetActive(true);
}

void TfmMain::btHelpClick()
{
    // Nothing happens when the help document is missing.
    ShellOpenDocument(FAppFolder + "help/index.html");
}

// ---------------------------------------------------------------------------
// Browse page: view, folders, library commands

QLabel* TfmMain::FolderPanel(int i) const { return FFolders[i]; }

// Searches the whole child tree by object name and returns null when no control of this type has
// that name.
TImageButton* TfmMain::Button(const QString& name) const { return findChild<TImageButton*>(name); }

TOptionImage* TfmMain::Option(const QString& name) const { return findChild<TOptionImage*>(name); }

QLineEdit* TfmMain::Edit(const QString& name) const { return findChild<QLineEdit*>(name); }

// Marks that no cell is under the pointer. Called after a folder step, because the remembered row
// number belonged to the list just replaced.
void TfmMain::ForgetHoverCell()
{
    FHoverCol = -1;
    FHoverRow = -1;
}

void TfmMain::RefreshView()
{
    // The rows must be rebuilt before the model is reset, as the view reads them afresh
    // afterwards. Selection and scrolling then go to the top, since old positions mean nothing in
    // the new rows.
    BuildView(FMainGrid, FFolderPath, FShowGrid);
    FShowGridView->Model().Reset();
    FShowGridView->SetCurrentRow(0);
    FShowGridView->scrollToTop();
    for (int i = 0; i < 3; ++i) {
        // One panel for each folder already entered: at level 2 the first two panels show their
        // captions and the third is hidden.
        const bool shown = i < FFolderPath.Level;
        FFolders[i]->setText(shown ? FromLocal(FFolderPath.Caption[i]) : QString());
        FFolders[i]->setVisible(shown);
    }
    ShowRowInfo(0);
    ArrangeBrowseList();
}

void TfmMain::ShowRowInfo(int row) { FInfo->setText(FromLocal(RowInfoText(FMainGrid, FShowGrid, row))); }

void TfmMain::ArrangeBrowseList()
{
    // The namespace is needed: inside the class the plain name finds this member function, which
    // takes no arguments.
    const TListPlacement place = zarlo::ArrangeBrowseList(FShowGrid, FFolderPath.Level, FQueueShown);
    FShowGridView->setGeometry(3, place.Top, 426, place.Height);
    FShowGridView->setVisible(place.Visible);
    // Above the stripes and folder panels, but under the player panel, which
    // lies over the lower rows of a long list while a song plays.
    FShowGridView->stackUnder(FPlayerPanel);
    // 37 is 3 plus two panels of 17 pixels. With an even number of panels above the list the
    // stripes begin light, so their pattern keeps in step with the rows.
    FStripes->SetFirstLight(place.Top == 3 || place.Top == 37);
}

void TfmMain::OpenCurrentRow()
{
    const int row = FShowGridView->CurrentRow();
    if (!IsFolderRow(FShowGrid, row))
        return; // a song row starts queue play, which the player part adds
    // The folder name is read from the view before RefreshView replaces the rows it comes from.
    EnterFolder(FFolderPath, FShowGrid.Cell(0, row));
    RefreshView();
    ForgetHoverCell();
}

void TfmMain::FolderUpCmd()
{
    FolderUp(FFolderPath);
    RefreshView();
    ForgetHoverCell();
}

void TfmMain::Image10Click()
{
    // Without a name, the next save asks for a file instead of writing the emptied table over the
    // previous library.
    FLibraryFileName.clear();
    FMainGrid.Clear();
    // The old path names folders of the library just cleared, so the view has to start again at
    // the top level.
    ResetFolderPath(FFolderPath);
    RefreshView();
}

void TfmMain::Image6Click()
{
    const std::optional<std::string> name =
        FDialogs->OpenFileName({"Load library", FSettings.SLLastDir, LibraryFilter, "zlb"});
    // A cancelled dialog leaves the table, the name and the folder path as they are.
    if (!name)
        return;
    try {
        if (LoadLibrary(FMainGrid, *name))
            ResetFolderPath(FFolderPath);
    } catch (const TFileError& e) {
        // The table may hold part of the file: rebuild the view so no row
        // leads into rows that are gone. Name and folders stay as they were.
        ResetFolderPath(FFolderPath);
        // Done before the message is shown, so the list behind the dialog already matches the
        // table.
        RefreshView();
        ReportError(e.what());
        return;
    }
    FLibraryFileName = *name;
    // The next library dialog opens in this folder, and CurrentSettings carries it into the
    // settings file.
    FSettings.SLLastDir = ExtractFilePath(*name);
    RefreshView();
}

void TfmMain::Image7Click()
{
    // A library that has a file is saved there without a question. A failure is reported and the
    // command ends, without offering another file name.
    if (!FLibraryFileName.empty()) {
        try {
            SaveLibrary(FMainGrid, FLibraryFileName);
        } catch (const TFileError& e) {
            ReportError(e.what());
        }
        return;
    }
    const std::optional<std::string> name =
        FDialogs->SaveFileName({"Save library", FSettings.SLLastDir, LibraryFilter, "zlb"});
    if (!name)
        return;
    try {
        SaveLibrary(FMainGrid, *name);
    } catch (const TFileError& e) {
        ReportError(e.what());
        return;
    }
    // Folder and name are recorded after the save has succeeded. If it fails, the library stays
    // unnamed and the next save asks again.
    FSettings.SLLastDir = ExtractFilePath(*name);
    FLibraryFileName = *name;
}

} // namespace zarlo
