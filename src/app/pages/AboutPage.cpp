/*
 * Builds the About page once in the constructor and then only switches banner animation on and
 * off. SetActive starts or stops the timer together with both images' transitions, and each
 * timeout runs NextBannerPage, which brings the other banner forward and gives it a new
 * transition. The stack's current index is the only record of whose turn it is.
 */
#include "app/pages/AboutPage.h"
#include "app/ControlNames.h"

#include "platform/Fonts.h"
#include "skin/Artwork.h"
#include "skin/ImageButton.h"
#include "skin/TransitionImage.h"

#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QStackedWidget>

namespace zarlo {

namespace {

// ZARLO_VERSION has to be a string literal, since it is joined to its neighbours at compile time.
const char* const AboutText =
    "ZARLO\n"
    "MP3 library and player\n"
    "Version " ZARLO_VERSION "\n"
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

} // namespace

TAboutPage::TAboutPage(TAppState& state, IPageHost& host) : TPage(state, host, ctl::AboutPage)
{
    const qreal dpr = devicePixelRatioF();
    FBanner = new QStackedWidget(this);
    FBanner->setObjectName(QStringLiteral("banner"));
    FBanner->setGeometry(3, 3, 130, 185);
    for (int i = 0; i < 2; ++i) {
        // Created without a parent; addWidget below hands it to the stack, which then owns it and
        // the image inside.
        auto* bannerPage = new QWidget;
        SetPageBackground(bannerPage);
        auto* im = new TTransitionImage(bannerPage);
        im->setObjectName(QStringLiteral("im%1").arg(i + 1));
        im->setGeometry(1, 1, 128, 183);
        im->SetPicture(art::Banner(i == 0 ? art::TBanner::Name : art::TBanner::Music, dpr));
        im->SetOperation(TTransition::Zoom);
        im->SetSteps(3);
        FBannerImages[i] = im;
        FBanner->addWidget(bannerPage);
    }
    // The second banner is in front at first, so the first tick wraps round to index 0.
    FBanner->setCurrentIndex(1);

    auto* memo = new QPlainTextEdit(this); // Memo2
    memo->setObjectName(QString::fromLatin1(ctl::AboutText));
    memo->setGeometry(136, 4, 289, 181);
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setFont(DesignFont(QStringLiteral("Small Fonts"), 9));
    SetPageBackground(memo);
    // The viewport covers the memo, so its own fill is turned off to let the page background show
    // through.
    memo->viewport()->setAutoFillBackground(false);
    memo->viewport()->setCursor(Qt::ArrowCursor);
    memo->setPlainText(QString::fromUtf8(AboutText));
    memo->setAccessibleName(QStringLiteral("About ZARLO"));

    AddButton(this, ctl::AboutBack, 410, 190, art::TPicture::Back, nullptr, [this] { BackToBrowse(); });

    // Only the interval is set here; the timer stays idle until SetActive(true).
    FBannerTick.setInterval(5000);
    connect(&FBannerTick, &QTimer::timeout, this, &TAboutPage::NextBannerPage);
}

void TAboutPage::SetActive(bool shown)
{
    if (shown)
        FBannerTick.start();
    else
        FBannerTick.stop();
    FBannerImages[0]->SetActive(shown);
    FBannerImages[1]->SetActive(shown);
}

void TAboutPage::NextBannerPage()
{
    FBannerImages[0]->SetActive(false);
    FBannerImages[1]->SetActive(false);
    const int old = FBanner->currentIndex();
    // With two pages, index 0 moves to 1; at 1 there is no next page, the index stays equal to
    // old, and the test below wraps it to 0.
    if (old + 1 < FBanner->count())
        FBanner->setCurrentIndex(old + 1);
    if (FBanner->currentIndex() == old)
        FBanner->setCurrentIndex(0);
    TTransitionImage* shown = FBannerImages[FBanner->currentIndex() == 0 ? 0 : 1];
    struct TDraw {
        TTransition Operation;
        int Steps;
    };
    // Each transition is paired with its own step count; the bound passed to bounded() must equal
    // the number of rows.
    static constexpr TDraw draws[4] = {
        {TTransition::Blinds, 1}, {TTransition::Iris, 2}, {TTransition::Zoom, 3}, {TTransition::Fade, 10}};
    const TDraw& d = draws[QRandomGenerator::global()->bounded(4)];
    shown->SetOperation(d.Operation);
    shown->SetSteps(d.Steps);
    FBannerImages[0]->SetActive(true);
    FBannerImages[1]->SetActive(true);
}

} // namespace zarlo
