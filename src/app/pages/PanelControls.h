// The player panel's controls for the media keys and the desktop's sound
// menu: each command runs the panel's own button or slider handler through
// the error guard, as a click would.
#pragma once

#include "player/PlayerControls.h"

#include <functional>

namespace zarlo {

class IPageHost;
class TElPlayer;
class TPlayerPanel;

class TPanelControls : public IPlayerControls {
public:
    // player: the window's player slot (null until the window made it).
    TPanelControls(TPlayerPanel& panel, TElPlayer* const& player, IPageHost& host);

    TPlayState State() override;
    TSongShown Song() override;
    std::int64_t PositionMs() override;
    bool HasPlayer() override;
    bool ContinuousPlay() override;
    bool CanMove() override;
    void Play() override;
    void PauseResume() override;
    void Stop() override;
    void Next() override;
    void MoveTo(int seconds) override;
    int Volume() override;
    void SetVolume(int value) override;
    void Raise() override;
    void Quit() override;

private:
    void Guard(const std::function<void()>& action);

    TPlayerPanel& Panel;
    TElPlayer* const& FPlayer;
    IPageHost& Host;
};

} // namespace zarlo
