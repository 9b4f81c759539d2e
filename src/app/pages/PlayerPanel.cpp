#include "app/pages/PlayerPanel.h"

#include "app/ControlNames.h"
#include "app/ErrorGuard.h"
#include "app/PageHost.h"

#include "media/ui/CoverView.h"
#include "platform/Fonts.h"
#include "platform/ShellOpen.h"
#include "player/PlayerEngine.h"
#include "player/ui/Gauge.h"
#include "player/ui/Slider.h"
#include "skin/Artwork.h"
#include "skin/ImageButton.h"
#include "skin/Skin.h"
#include "skin/SkinWidgets.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QShortcut>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace zarlo {

namespace {

using art::TPicture;

constexpr TButtonDef<TPlayerPanel> Buttons[] = {
    {ctl::Play, 1, 11, TPicture::Play, QT_TRANSLATE_NOOP("Zarlo", "Play"), &TPlayerPanel::Play},
    {ctl::PauseOrResume, 21, 11, TPicture::PauseOrResume, QT_TRANSLATE_NOOP("Zarlo", "Pause/Resume"),
     &TPlayerPanel::PauseOrResume},
    {ctl::Stop, 41, 11, TPicture::Stop, QT_TRANSLATE_NOOP("Zarlo", "Stop"), &TPlayerPanel::Stop},
    {ctl::NextSong, 61, 11, TPicture::NextSong, QT_TRANSLATE_NOOP("Zarlo", "Next song"), &TPlayerPanel::NextSong},
};

// The bar of the level gauges, bright on the panel's dark slot.
const QColor LevelColour{170, 226, 136};

} // namespace

TPlayerPanel::TPlayerPanel(TAppState& state, IPageHost& host, QWidget* browsePage) :
    TPage(state, host, ctl::PlayerPanel, browsePage),
    FPlayback({S.Library, S.Queue, S.ViewRows, S.FolderPath, S.Settings, S.QueueShown, S.Player, S.AppFolder}, *this)
{
    setGeometry(23, FullPanel.Top, 386, FullPanel.Height);
    const qreal dpr = devicePixelRatioF();

    auto* back = new QLabel(this);
    back->setGeometry(0, 0, 384, 35);
    back->setPixmap(art::PlayerPanelBackground(dpr));

    FLeftGauge = new TGauge(this, skin::PageColour, LevelColour);
    FLeftGauge->setObjectName(QString::fromLatin1(ctl::LeftGauge));
    FLeftGauge->setGeometry(118, 2, 138, 2);
    FRightGauge = new TGauge(this, skin::PageColour, LevelColour);
    FRightGauge->setObjectName(QString::fromLatin1(ctl::RightGauge));
    FRightGauge->setGeometry(118, 5, 138, 2);

    FFoldMark = new TClickArea(this, QRect(375, 0, 9, 9), QCoreApplication::translate("Zarlo", "Minimize"));
    FFoldMark->setObjectName(QString::fromLatin1(ctl::FoldPanel));
    FFoldMark->SetPicture(art::MiniButton(false, dpr));
    connect(FFoldMark, &TClickArea::clicked, this, [this] { Guard([this] { FoldPlayerPanel(); }); });
    FUnfoldMark = new TClickArea(this, QRect(375, 0, 9, 9), QCoreApplication::translate("Zarlo", "Maximize"));
    FUnfoldMark->setObjectName(QString::fromLatin1(ctl::UnfoldPanel));
    FUnfoldMark->SetPicture(art::MiniButton(true, dpr));
    FUnfoldMark->hide();
    connect(FUnfoldMark, &TClickArea::clicked, this, [this] { Guard([this] { UnfoldPlayerPanel(false); }); });

    AddButtons<TPlayerPanel>(this, Buttons);
    ShowButtonKeysInToolTips();
    AddSliders();
    FCover = new TCoverView(this);
    FCover->setObjectName(QString::fromLatin1(ctl::PanelCover));
    FCover->setGeometry(art::PanelCoverRect);
    connect(&FCovers, &TCoverLoader::Ready, this, [this](const TCoverImage& c) { TakeCover(c); });

    auto* line = new QFrame(this); // Shape6
    line->setGeometry(2, 37, 380, 1);
    line->setFrameShape(QFrame::HLine);
    // A long line (a long title, a failure's reason) ends in an ellipsis
    // and shows whole in a tool tip.
    FNowPlaying = new TLineLabel(QCoreApplication::translate("Zarlo", "Now playing"), this);
    FNowPlaying->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11));
    FNowPlaying->setObjectName(QString::fromLatin1(ctl::NowPlaying));
    FNowPlaying->setTextFormat(Qt::PlainText); // song titles, never markup
    FNowPlaying->setGeometry(2, 38, 380, 15);
    hide();

    // The queue's caption lies in the place of the first folder panel, over the list.
    FQueuePanel = new TFolderPanel(browsePage);
    FQueuePanel->setObjectName(QString::fromLatin1(ctl::QueueCaption));
    FQueuePanel->setGeometry(2, 2, 428, 18);
    FQueuePanel->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11, true));
    FQueuePanel->setText(QCoreApplication::translate("Zarlo", "Queue"));
    FQueuePanel->hide();

    FPositionTick.setInterval(500);
    connect(&FPositionTick, &QTimer::timeout, this, [this] { Guard([this] { FPlayback.OnPositionTick(); }); });
    FMoveOnTick.setInterval(500);
    connect(&FMoveOnTick, &QTimer::timeout, this, [this] { Guard([this] { FPlayback.MoveOnIfRequested(); }); });
    FMoveOnTick.start();
    FJoinCheck.setInterval(TPlayback::JoinCheckMs);
    connect(&FJoinCheck, &QTimer::timeout, this, [this] { Guard([this] { FPlayback.OnJoinCheck(); }); });
}

// The player's keys in the tool tips of the buttons that do the same.
void TPlayerPanel::ShowButtonKeysInToolTips()
{
    const std::pair<const char*, void (TPlayerPanel::*)()> buttonCommands[] = {
        {ctl::Play, &TPlayerPanel::PlayOrPause},
        {ctl::PauseOrResume, &TPlayerPanel::PlayOrPause},
        {ctl::Stop, &TPlayerPanel::Stop},
        {ctl::NextSong, &TPlayerPanel::NextSong}};
    for (const auto& [button, command] : buttonCommands) {
        // The first key of each command: the letter key, not the media key.
        const auto key = std::find_if(PlayerKeys().begin(), PlayerKeys().end(),
                                      [command = command](const TPlayerKey& k) { return k.Command == command; });
        if (key != PlayerKeys().end())
            ShowKeysInToolTip(findChild<QWidget*>(QString::fromLatin1(button)), KeyText(key->Key));
    }
}

// The position slider (seeks when let go) and the volume slider.
void TPlayerPanel::AddSliders()
{
    FPositionSlider = new TSlider(this, 0, 300, 1, 0);
    FPositionSlider->setObjectName(QString::fromLatin1(ctl::PositionSlider));
    FPositionSlider->setGeometry(86, 21, 164, 14);
    FPositionSlider->setToolTip(QCoreApplication::translate("Zarlo", "Position"));
    FPositionSlider->setAccessibleName(QCoreApplication::translate("Zarlo", "Position"));
    FPositionSlider->Model().OnChange = [this] { Guard([this] { FPlayback.OnPositionMoved(); }); };
    FPositionSlider->Model().OnStopTracking = [this] { Guard([this] { FPlayback.OnPositionReleased(); }); };
    FVolumeSlider = new TSlider(this, 0, 65535, 100, 65535);
    FVolumeSlider->setObjectName(QString::fromLatin1(ctl::VolumeSlider));
    FVolumeSlider->setGeometry(256, 21, 80, 14);
    FVolumeSlider->setToolTip(QCoreApplication::translate("Zarlo", "Volume"));
    FVolumeSlider->setAccessibleName(QCoreApplication::translate("Zarlo", "Volume"));
    FVolumeSlider->Model().OnChange = [this] { Guard([this] { FPlayback.OnVolumeMoved(); }); };
}

void TPlayerPanel::LoadFromSettings(const TSettings& s)
{
    FVolumeSlider->Model().SetValue(std::clamp(s.Volume, 0, 65535));
}

void TPlayerPanel::StoreToSettings(TSettings& s) const
{
    s.Volume = FVolumeSlider->value();
    s.ResumeSong = FResumeSong;
    s.ResumePosition = FResumePosition;
}

void TPlayerPanel::NoteResumePoint()
{
    FResumeSong.clear();
    FResumePosition = 0;
    TElPlayer* p = S.Player;
    if (!S.Settings.Resume || !p || !p->Initialized())
        return;
    const int mode = p->PlayerMode();
    const int row = S.Library.IndexOf(FPlayback.ListenedSong());
    if ((mode != esModePlaying && mode != esModePaused) || row < 0)
        return;
    FResumeSong = S.Library.Text(lcPath, row);
    FResumePosition = std::max(0, static_cast<int>(p->Position()));
}

// ---------------------------------------------------------------------------
// The player's keys

const std::vector<TPlayerPanel::TPlayerKey>& TPlayerPanel::PlayerKeys()
{
    // Ctrl+Alt with a letter: the list's own keys (Enter, Space, the arrows,
    // Home, End, Ctrl+Up, Ctrl+Z/Y, Ctrl+Shift+Z/S) stay the list's. The
    // keyboard's media keys do the same while the window has the focus.
    static const std::vector<TPlayerKey> keys = {
        {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P), &TPlayerPanel::PlayOrPause},
        {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S), &TPlayerPanel::Stop},
        {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N), &TPlayerPanel::NextSong},
        {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_B), &TPlayerPanel::PreviousSong},
        {QKeySequence(Qt::Key_MediaTogglePlayPause), &TPlayerPanel::PlayOrPause},
        {QKeySequence(Qt::Key_MediaPlay), &TPlayerPanel::PlayOrPause},
        {QKeySequence(Qt::Key_MediaStop), &TPlayerPanel::Stop},
        {QKeySequence(Qt::Key_MediaNext), &TPlayerPanel::NextSong},
        {QKeySequence(Qt::Key_MediaPrevious), &TPlayerPanel::PreviousSong},
    };
    return keys;
}

void TPlayerPanel::AddPlayerKeys(QWidget* page)
{
    // The shortcuts of a hidden page do not fire: these work on that page alone.
    for (const TPlayerKey& k : PlayerKeys()) {
        auto* shortcut = new QShortcut(k.Key, page);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this,
                [this, command = k.Command] { Guard([this, command] { (this->*command)(); }); });
    }
}

// ---------------------------------------------------------------------------
// The level meter

void TPlayerPanel::AttachPlayer(TElPlayer& player)
{
    // Runs on the module's thread: only the posting of a small event.
    FMeter.SetPost(
        [](void* self) { QCoreApplication::postEvent(static_cast<TPlayerPanel*>(self), new QEvent(UM_LEVELS)); }, this);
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

bool TPlayerPanel::event(QEvent* e)
{
    if (e->type() == UM_LEVELS) {
        ShowLevels();
        return true;
    }
    return TPage::event(e);
}

void TPlayerPanel::ShowLevels()
{
    const TLevels l = FMeter.TakeLevels();
    FLeftGauge->SetMax(l.MaxLeft);
    FRightGauge->SetMax(l.MaxRight);
    FLeftGauge->SetProgress(l.Left);
    FRightGauge->SetProgress(l.Right);
}

// ---------------------------------------------------------------------------
// The slides

void TPlayerPanel::SlideTo(int top, int height)
{
    setGeometry(x(), top, width(), height);
    ++FSlideSteps;
    // repaint() draws at once. The slide loops don't return to the event loop, so with update()
    // the steps in between would not be seen.
    repaint();
}

void TPlayerPanel::ShowControls(bool shown)
{
    for (const char* name : {ctl::Play, ctl::PauseOrResume, ctl::Stop, ctl::NextSong})
        if (auto* b = findChild<TImageButton*>(QString::fromLatin1(name)))
            b->setVisible(shown);
    FPositionSlider->setVisible(shown);
    FVolumeSlider->setVisible(shown);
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
    FFoldMark->hide();
    FUnfoldMark->show();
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
    FFoldMark->show();
    FUnfoldMark->hide();
    ShowControls(true);
}

// ---------------------------------------------------------------------------
// What playback asks of the window

void TPlayerPanel::SetPositionTickRunning(bool enabled)
{
    if (enabled) {
        FPositionTick.start();
    } else {
        FPositionTick.stop();
        FJoinCheck.stop();
    }
}

void TPlayerPanel::SetJoinCheckRunning(bool enabled)
{
    if (!enabled)
        FJoinCheck.stop();
    else if (!FJoinCheck.isActive())
        FJoinCheck.start();
}

TSliderValue& TPlayerPanel::PositionValue() { return FPositionSlider->Model(); }
TSliderValue& TPlayerPanel::VolumeValue() { return FVolumeSlider->Model(); }

void TPlayerPanel::SetNowPlaying(const std::string& line) { FNowPlaying->setText(FromLocal(line)); }

void TPlayerPanel::HidePlayerPanel()
{
    hide();
    // The next song's slide shows no cover of this one.
    FCoverSong.clear();
    FCoverShown = {};
    FCover->SetImage({});
}

void TPlayerPanel::ShowSongCover(const std::string& path)
{
    // The placeholder at once, so the song before's cover never shows with
    // this song; a cover the cache holds replaces it before any paint.
    FCoverSong = path;
    FCoverShown = {};
    FCover->SetImage({});
    FCovers.Request(path, FCover->DeviceSize());
}

void TPlayerPanel::TakeCover(const TCoverImage& cover)
{
    // An answer for a song before, or for another ratio of pixels, is late.
    if (cover.SongPath != FCoverSong || cover.Box != FCover->DeviceSize())
        return;
    FCoverShown = cover;
    FCover->SetImage(cover.Image);
}

std::string TPlayerPanel::CoverFileOf(const std::string& path) const
{
    return FCoverShown.SongPath == path ? FCoverShown.CacheFile : std::string();
}

void TPlayerPanel::ShowQueuePanel(bool shown, const std::string& caption)
{
    FQueuePanel->setText(FromLocal(caption));
    FQueuePanel->setVisible(shown);
    // Brings the panel above its siblings on the page, which could otherwise cover it.
    if (shown)
        FQueuePanel->raise();
}

void TPlayerPanel::ViewRowsChanged()
{
    if (ShowViewRows)
        ShowViewRows();
}

// window() is the top-level window that holds the panel, so this closes the whole window.
void TPlayerPanel::CloseWindow() { window()->close(); }

bool TPlayerPanel::OpenWithDefaultPlayer(const std::string& path)
{
    std::string reason;
    if (ShellOpenDocument(path, &reason))
        return true;
    Host.ReportError(
        FillIn(Tr("Zarlo", "The song \"%1\" could not be opened with the desktop's player: %2."), {path, reason}));
    return false;
}

bool TPlayerPanel::StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                                const std::string& workingFolder)
{
    std::string reason;
    if (zarlo::StartProgram(program, arguments, workingFolder, &reason))
        return true;
    Host.ReportError(FillIn(Tr("Zarlo", "The alternative player \"%1\" could not be started: %2."), {program, reason}));
    return false;
}

// ---------------------------------------------------------------------------
// The panel as other programs use it

TPanelControls::TPanelControls(TPlayerPanel& panel, TElPlayer* player, IPageHost& host) :
    FPanel(panel),
    FPlayer(player),
    FHost(host)
{
}

void TPanelControls::Guard(const std::function<void()>& action)
{
    RunGuarded(action, [this](const std::string& text) { FHost.ReportError(text); });
}

namespace {

// A question the desktop asks several times a second: a failure to answer
// is no news for the user, and the answer stays that of no song.
void Quietly(const std::function<void()>& query)
{
    RunGuarded(query, [](const std::string&) {});
}

} // namespace

bool TPanelControls::HasPlayer() { return FPlayer && FPlayer->Initialized(); }

TPlayState TPanelControls::State()
{
    int mode = esModeClosed;
    if (HasPlayer())
        Quietly([&] { mode = FPlayer->PlayerMode(); });
    switch (mode) {
    case esModePlaying: return TPlayState::Playing;
    case esModePaused: return TPlayState::Paused;
    default: return TPlayState::Stopped;
    }
}

TSongShown TPanelControls::Song()
{
    const TPlayback& p = FPanel.Playback();
    TSongShown s;
    s.Title = p.NowPlayingTitle();
    s.Author = p.NowPlayingAuthor();
    s.Number = p.SongsStarted();
    // The library's facts of the song, found by its stored path.
    const TLibrary& library = FPanel.Library();
    if (FFactsOfStart != s.Number) {
        FFactsOfStart = s.Number;
        const int r = p.NowPlayingStoredPath().empty() ? -1 : library.FindPath(p.NowPlayingStoredPath());
        FFactsSong = r >= 0 ? library.IdAt(r) : NoSongId;
    }
    if (const int r = FFactsSong == NoSongId ? -1 : library.IndexOf(FFactsSong); r >= 0)
        if (const std::optional<TSong> facts = library.FactsAt(r)) {
            s.Album = facts->Album;
            s.AlbumArtist = facts->AlbumArtist;
            s.Genre = facts->Genre;
            s.Track = facts->Track;
            s.Disc = facts->Disc;
        }
    if (HasPlayer()) {
        s.Path = FPlayer->InputName();
        Quietly([&] { s.LengthMs = std::max(0, FPlayer->StreamSize()); });
    }
    return s;
}

std::string TPanelControls::CoverFile() { return HasPlayer() ? FPanel.CoverFileOf(FPlayer->InputName()) : std::string(); }

std::int64_t TPanelControls::PositionMs()
{
    std::int64_t ms = 0;
    if (HasPlayer())
        Quietly([&] { ms = std::max(0, FPlayer->Position()); });
    return ms;
}

bool TPanelControls::ContinuousPlay() { return FPanel.Playback().PlayingQueue() || FPanel.Playback().PlayingRandom(); }

bool TPanelControls::CanMove() { return HasPlayer() && FPanel.PositionSlider()->Model().Enabled(); }

void TPanelControls::Play()
{
    Guard([this] { FPanel.Play(); });
}

void TPanelControls::PauseResume()
{
    Guard([this] { FPanel.PauseOrResume(); });
}

void TPanelControls::Stop()
{
    Guard([this] { FPanel.Stop(); });
}

void TPanelControls::Next()
{
    Guard([this] { FPanel.NextSong(); });
}

void TPanelControls::Previous()
{
    Guard([this] { FPanel.PreviousSong(); });
}

void TPanelControls::MoveTo(int seconds)
{
    // As a hand on the thumb: set while held, then let go. The slider's own
    // handlers (run through the guard) do the rest.
    // The user's own hand on the thumb comes first.
    TSliderValue& position = FPanel.PositionSlider()->Model();
    if (!position.Enabled() || position.Tracking())
        return;
    position.BeginTracking();
    position.TrackTo(seconds);
    position.EndTracking();
}

int TPanelControls::Volume() { return FPanel.VolumeSlider()->value(); }

void TPanelControls::SetVolume(int value) { FPanel.VolumeSlider()->Model().SetValue(value); }

void TPanelControls::Raise()
{
    QWidget* w = FPanel.window();
    if (w->isMinimized())
        w->showNormal();
    else
        w->show();
    w->raise();
    w->activateWindow();
}

void TPanelControls::Quit()
{
    // From the event loop, after the caller had its answer: a question
    // before unsaved changes go waits for the user, not for the caller.
    QTimer::singleShot(0, FPanel.window(), [w = FPanel.window()] { w->close(); });
}

void TPlayerPanel::LibraryLearned()
{
    // Only a database file keeps counts: a library of records is not made
    // to ask for a save it could not keep.
    if (S.LibraryFormat != TLibraryFormat::Database)
        return;
    S.Learned = true;
    ShowLibraryChanged();
}

} // namespace zarlo
