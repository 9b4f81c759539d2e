#include "app/pages/PlayerPanel.h"

#include "platform/Fonts.h"
#include "platform/ShellOpen.h"
#include "player/ElSounds.h"
#include "player/ui/Gauge.h"
#include "player/ui/Slider.h"
#include "skin/Artwork.h"
#include "skin/ImageButton.h"
#include "skin/Skin.h"
#include "skin/SkinWidgets.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <algorithm>

namespace zarlo {

namespace {

using art::TPicture;

constexpr TButtonDef<TPlayerPanel> Buttons[] = {
    {"bp1", 1, 11, TPicture::Play, "Play", &TPlayerPanel::bp1Click},
    {"bp2", 21, 11, TPicture::PauseOrResume, "Pause/Resume", &TPlayerPanel::bp2Click},
    {"bp3", 41, 11, TPicture::Stop, "Stop", &TPlayerPanel::bp3Click},
    {"bp4", 61, 11, TPicture::NextSong, "Next song", &TPlayerPanel::bp4Click},
};

// The bar of the level gauges, bright on the panel's dark slot.
const QColor LevelColour{170, 226, 136};

} // namespace

TPlayerPanel::TPlayerPanel(TAppState& state, IPageHost& host, QWidget* browsePage) :
    TPage(state, host, "pnPlayer", browsePage),
    FPlayback({S.MainGrid, S.QGrid, S.ShowGrid, S.FolderPath, S.Settings, S.QueueShown, S.Player, S.AppFolder}, *this)
{
    setGeometry(23, FullPanel.Top, 386, FullPanel.Height);
    const qreal dpr = devicePixelRatioF();

    auto* back = new QLabel(this); // Image23
    back->setGeometry(0, 0, 384, 35);
    back->setPixmap(art::PlayerPanelBackground(dpr));

    FLeft = new TGauge(this, skin::PageColour, LevelColour);
    FLeft->setObjectName(QStringLiteral("chLeft"));
    FLeft->setGeometry(118, 2, 138, 2);
    FRight = new TGauge(this, skin::PageColour, LevelColour);
    FRight->setObjectName(QStringLiteral("chRight"));
    FRight->setGeometry(118, 5, 138, 2);

    FMini = new TClickArea(this, QRect(375, 0, 9, 9), QStringLiteral("Minimize"));
    FMini->setObjectName(QStringLiteral("btMini"));
    FMini->SetPicture(art::MiniButton(false, dpr));
    connect(FMini, &TClickArea::clicked, this, [this] { Guard([this] { btMiniClick(); }); });
    FMaxi = new TClickArea(this, QRect(375, 0, 9, 9), QStringLiteral("Maximize"));
    FMaxi->setObjectName(QStringLiteral("btMaxi"));
    FMaxi->SetPicture(art::MiniButton(true, dpr));
    FMaxi->hide();
    connect(FMaxi, &TClickArea::clicked, this, [this] { Guard([this] { btMaxiClick(); }); });

    AddButtons<TPlayerPanel>(this, Buttons);

    FSlider1 = new TSlider(this, 0, 300, 1, 0);
    FSlider1->setObjectName(QStringLiteral("Slider1"));
    FSlider1->setGeometry(86, 21, 200, 14);
    FSlider1->setToolTip(QStringLiteral("Position"));
    FSlider1->Model().OnChange = [this] { Guard([this] { FPlayback.Slider1Change(); }); };
    FSlider1->Model().OnStopTracking = [this] { Guard([this] { FPlayback.Slider1StopTracking(); }); };
    FSlider2 = new TSlider(this, 0, 65535, 100, 65535);
    FSlider2->setObjectName(QStringLiteral("Slider2"));
    FSlider2->setGeometry(296, 21, 86, 14);
    FSlider2->setToolTip(QStringLiteral("Volume"));
    FSlider2->Model().OnChange = [this] { Guard([this] { FPlayback.Slider2Change(); }); };

    auto* line = new QFrame(this); // Shape6
    line->setGeometry(2, 37, 380, 1);
    line->setFrameShape(QFrame::HLine);
    FNowPlaying = AddLabel(this, {"Now playing", 2, 38});
    FNowPlaying->setObjectName(QStringLiteral("lNowPlaying"));
    FNowPlaying->setTextFormat(Qt::PlainText); // song titles, never markup
    FNowPlaying->setGeometry(2, 38, 380, 15);
    hide();

    // pnQ lies in the place of the first folder panel, over the list.
    FQueuePanel = new TFolderPanel(browsePage);
    FQueuePanel->setObjectName(QStringLiteral("pnQ"));
    FQueuePanel->setGeometry(2, 2, 428, 18);
    FQueuePanel->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11, true));
    FQueuePanel->setText(QStringLiteral("Queue"));
    FQueuePanel->hide();

    FTimer.setInterval(500);
    connect(&FTimer, &QTimer::timeout, this, [this] { Guard([this] { FPlayback.TimerTimer(); }); });
    FLoopingTimer.setInterval(500);
    connect(&FLoopingTimer, &QTimer::timeout, this, [this] { Guard([this] { FPlayback.LoopingTimerTimer(); }); });
    FLoopingTimer.start();
}

void TPlayerPanel::Image4Click()
{
    FPlayback.Image4Click(CurrentRow ? CurrentRow() : 0);
    FPlayback.LoopingTimerTimer();
}

void TPlayerPanel::Image21Click()
{
    FPlayback.Image21Click();
    FPlayback.LoopingTimerTimer();
}

void TPlayerPanel::bp4Click()
{
    FPlayback.bp4Click();
    FPlayback.LoopingTimerTimer();
}

void TPlayerPanel::LoadFromSettings(const TSettings& s) { FSlider2->Model().SetValue(std::clamp(s.Volume, 0, 65535)); }

void TPlayerPanel::StoreToSettings(TSettings& s) const { s.Volume = FSlider2->value(); }

// ---------------------------------------------------------------------------
// The level meter

void TPlayerPanel::AttachPlayer(TElPlayer& player, QObject* levelTarget)
{
    FLevelTarget = levelTarget;
    // Runs on the module's thread: only the posting of a small event.
    FMeter.SetPost(
        [](void* self) {
            auto* panel = static_cast<TPlayerPanel*>(self);
            QCoreApplication::postEvent(panel->FLevelTarget, new QEvent(UM_LEVELS));
        },
        this);
    player.OnOutput = [this](TElPlayer&, const void* data, int bits, int channels, int, int size, bool& success) {
        FMeter.Output(data, bits, channels, size);
        success = true;
    };
    player.OnOutputInit = [this](TElPlayer&, bool& success) {
        FMeter.OutputInit();
        success = true;
    };
    player.OnOutputDone = [this](TElPlayer&, bool& success) {
        FMeter.OutputDone();
        success = true;
    };
}

void TPlayerPanel::UMLevels()
{
    const TLevels l = FMeter.TakeLevels();
    FLeft->SetMax(l.MaxLeft);
    FRight->SetMax(l.MaxRight);
    FLeft->SetProgress(l.Left);
    FRight->SetProgress(l.Right);
}

// ---------------------------------------------------------------------------
// The slides

void TPlayerPanel::SlideTo(int top, int height)
{
    setGeometry(x(), top, width(), height);
    ++FSlideSteps;
    repaint();
}

void TPlayerPanel::ShowControls(bool shown)
{
    for (const char* name : {"bp1", "bp2", "bp3", "bp4"})
        if (auto* b = findChild<TImageButton*>(QString::fromLatin1(name)))
            b->setVisible(shown);
    FSlider1->setVisible(shown);
    FSlider2->setVisible(shown);
}

void TPlayerPanel::FoldPlayerPanel()
{
    // Already the strip: nothing to slide.
    if (y() != CompactPanel.Top || height() != CompactPanel.Height) {
        ShowControls(false);
        for (const TPanelGeometry& g : FoldSteps())
            SlideTo(g.Top, g.Height);
    }
    setGeometry(x(), CompactPanel.Top, width(), CompactPanel.Height);
    FMini->hide();
    FMaxi->show();
    ShowControls(true); // below the strip, cut off
}

void TPlayerPanel::UnfoldPlayerPanel(bool fromHidden)
{
    if (fromHidden) {
        if (!isHidden())
            return;
        show();
        ShowControls(false);
    }
    const std::vector<TPanelGeometry> steps = UnfoldSteps(fromHidden);
    setGeometry(x(), steps.front().Top, width(), steps.front().Height);
    for (size_t i = 1; i < steps.size(); ++i)
        SlideTo(steps[i].Top, steps[i].Height);
    setGeometry(x(), FullPanel.Top, width(), FullPanel.Height);
    FMini->show();
    FMaxi->hide();
    ShowControls(true);
}

// ---------------------------------------------------------------------------
// What playback asks of the window

void TPlayerPanel::SetTimerEnabled(bool enabled)
{
    if (enabled)
        FTimer.start();
    else
        FTimer.stop();
}

TSliderValue& TPlayerPanel::PositionSlider() { return FSlider1->Model(); }
TSliderValue& TPlayerPanel::VolumeSlider() { return FSlider2->Model(); }

void TPlayerPanel::SetNowPlaying(const std::string& line) { FNowPlaying->setText(FromLocal(line)); }

void TPlayerPanel::ShowQueuePanel(bool shown, const std::string& caption)
{
    FQueuePanel->setText(FromLocal(caption));
    FQueuePanel->setVisible(shown);
    if (shown)
        FQueuePanel->raise();
}

void TPlayerPanel::ViewRowsChanged()
{
    if (ShowViewRows)
        ShowViewRows();
}

void TPlayerPanel::CloseWindow() { window()->close(); }

void TPlayerPanel::OpenWithDefaultPlayer(const std::string& path) { ShellOpenDocument(path); }

void TPlayerPanel::StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                                const std::string& workingFolder)
{
    QStringList args;
    for (const std::string& a : arguments)
        args << FromLocal(a);
    zarlo::StartProgram(program, args, workingFolder);
}

} // namespace zarlo
