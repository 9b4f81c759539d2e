// The player panel (pnPlayer) over the lower part of the Browse page: play
// controls, the position and volume sliders, the level gauges' slot and the
// "now playing" line. Hidden until a song plays.
#pragma once

#include "Page.h"

class QSlider;

namespace zarlo {

class TPlayerPanel : public TPage {
    Q_OBJECT
public:
    TPlayerPanel(TAppState& state, IPageHost& host, QWidget* browsePage);

    void LoadFromSettings(const TSettings& s);
    void StoreToSettings(TSettings& s) const;

    QSlider* VolumeSlider() const noexcept { return FSlider2; }

private:
    QSlider* FSlider1 = nullptr; // position
    QSlider* FSlider2 = nullptr; // volume
    QLabel* FNowPlaying = nullptr;
};

} // namespace zarlo
