#include "app/pages/PanelControls.h"

#include "player/ElSounds.h"
#include "app/ErrorGuard.h"
#include "app/PageHost.h"
#include "app/pages/PlayerPanel.h"
#include "player/ui/Slider.h"

#include <QWidget>
#include <algorithm>

namespace zarlo {

TPanelControls::TPanelControls(TPlayerPanel& panel, TElPlayer* const& player, IPageHost& host) :
    Panel(panel),
    FPlayer(player),
    Host(host)
{
}

void TPanelControls::Guard(const std::function<void()>& action)
{
    RunGuarded(action, [this](const std::string& text) { Host.ReportError(text); });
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
    const TPlayback& p = Panel.Playback();
    TSongShown s{p.NowPlayingTitle(), p.NowPlayingAuthor(), {}, 0, p.SongsStarted()};
    if (HasPlayer()) {
        s.Path = FPlayer->InputName();
        Quietly([&] { s.LengthMs = std::max(0, FPlayer->StreamSize()); });
    }
    return s;
}

std::int64_t TPanelControls::PositionMs()
{
    std::int64_t ms = 0;
    if (HasPlayer())
        Quietly([&] { ms = std::max(0, FPlayer->Position()); });
    return ms;
}

bool TPanelControls::ContinuousPlay() { return Panel.Playback().PlayingQueue() || Panel.Playback().PlayingRandom(); }

bool TPanelControls::CanMove() { return HasPlayer() && Panel.Slider1()->Model().Enabled(); }

void TPanelControls::Play()
{
    Guard([this] { Panel.bp1Click(); });
}

void TPanelControls::PauseResume()
{
    Guard([this] { Panel.bp2Click(); });
}

void TPanelControls::Stop()
{
    Guard([this] { Panel.bp3Click(); });
}

void TPanelControls::Next()
{
    Guard([this] { Panel.bp4Click(); });
}

void TPanelControls::MoveTo(int seconds)
{
    // As a hand on the thumb: set while held, then let go. The slider's own
    // handlers (run through the guard) do the rest.
    // The user's own hand on the thumb comes first.
    TSliderValue& position = Panel.Slider1()->Model();
    if (!position.Enabled() || position.Tracking())
        return;
    position.BeginTracking();
    position.TrackTo(seconds);
    position.EndTracking();
}

int TPanelControls::Volume() { return Panel.Slider2()->value(); }

void TPanelControls::SetVolume(int value) { Panel.Slider2()->Model().SetValue(value); }

void TPanelControls::Raise()
{
    QWidget* w = Panel.window();
    if (w->isMinimized())
        w->showNormal();
    else
        w->show();
    w->raise();
    w->activateWindow();
}

void TPanelControls::Quit() { Panel.window()->close(); }

} // namespace zarlo
