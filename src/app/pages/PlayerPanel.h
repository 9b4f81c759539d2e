// The player panel (pnPlayer) over the lower part of the Browse page: play
// controls, the position and volume sliders, the two level gauges and the
// "Now playing" line. Hidden until a song plays; it slides open, folds to a
// strip that shows only the gauges, and slides shut on Stop.
//
// It owns playback control (TPlayback), the position tick (Timer), the
// loop tick that starts the next song (LoopingTimer), the queue panel pnQ
// over the Browse list, and the level meter fed by the player's output.
#pragma once

#include "app/pages/Page.h"
#include "player/LevelMeter.h"
#include "player/Playback.h"

#include <QEvent>
#include <QTimer>
#include <functional>

namespace zarlo {

class TClickArea;
class TElPlayer;
class TGauge;
class TSlider;

// The level message: posted to the main window by the output handlers,
// handled by UMLevels.
inline constexpr QEvent::Type UM_LEVELS = static_cast<QEvent::Type>(QEvent::User + 123);

class TPlayerPanel : public TPage, private IPlaybackUi {
    Q_OBJECT
public:
    TPlayerPanel(TAppState& state, IPageHost& host, QWidget* browsePage);

    void LoadFromSettings(const TSettings& s);
    void StoreToSettings(TSettings& s) const;

    // Sets the player's three output handlers: they feed the level meter on
    // the module's thread and post UM_LEVELS to levelTarget.
    void AttachPlayer(TElPlayer& player, QObject* levelTarget);
    // UM_LEVELS: the gauges take the newest levels.
    void UMLevels();

    // What the Browse page tells the panel: the list's current row, and that
    // the list is to show new view rows (the queue) without a rebuild.
    std::function<int()> CurrentRow;
    std::function<void()> ShowViewRows;

    TPlayback& Playback() noexcept { return FPlayback; }

    // Commands of the Browse page. A request the user made is served at
    // once, not at the next loop tick: the song starts as the click ends.
    void Image4Click();
    void Image21Click();
    void btShowQClick() { FPlayback.btShowQClick(); }
    // The panel's buttons.
    void bp1Click() { FPlayback.bp1Click(CurrentRow ? CurrentRow() : 0); }
    void bp2Click() { FPlayback.bp2Click(); }
    void bp3Click() { FPlayback.bp3Click(); }
    void bp4Click();
    void btMiniClick() { FoldPlayerPanel(); }
    void btMaxiClick() { UnfoldPlayerPanel(false); }

    // The panel's slides (also used by playback control).
    void FoldPlayerPanel() override;
    void UnfoldPlayerPanel(bool fromHidden) override;
    // Slide steps taken since the panel was made (each one a repaint).
    int SlideSteps() const noexcept { return FSlideSteps; }

    TSlider* Slider1() const noexcept { return FSlider1; } // position
    TSlider* Slider2() const noexcept { return FSlider2; } // volume
    TGauge* Gauge(int right) const noexcept { return right ? FRight : FLeft; }
    QLabel* NowPlaying() const noexcept { return FNowPlaying; }
    QLabel* QueuePanel() const noexcept { return FQueuePanel; }
    QTimer& Timer() noexcept { return FTimer; }
    QTimer& LoopingTimer() noexcept { return FLoopingTimer; }

private:
    void SlideTo(int top, int height);
    void ShowControls(bool shown);

    // IPlaybackUi
    void HidePlayerPanel() override { hide(); }
    void SetTimerEnabled(bool enabled) override;
    TSliderValue& PositionSlider() override;
    TSliderValue& VolumeSlider() override;
    void SetNowPlaying(const std::string& line) override;
    void ShowQueuePanel(bool shown, const std::string& caption) override;
    void ViewRowsChanged() override;
    void RefreshView() override { Host.RefreshView(); }
    void CloseWindow() override;
    void OpenWithDefaultPlayer(const std::string& path) override;
    void StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& workingFolder) override;
    void ReportError(const std::string& text) override { Host.ReportError(text); }

    TPlayback FPlayback;
    TLevelMeter FMeter;
    QObject* FLevelTarget = nullptr;
    QTimer FTimer;
    QTimer FLoopingTimer;
    TSlider* FSlider1 = nullptr; // position
    TSlider* FSlider2 = nullptr; // volume
    TGauge* FLeft = nullptr;     // chLeft
    TGauge* FRight = nullptr;    // chRight
    TClickArea* FMini = nullptr; // btMini
    TClickArea* FMaxi = nullptr; // btMaxi
    QLabel* FNowPlaying = nullptr;
    QLabel* FQueuePanel = nullptr; // pnQ, on the Browse page
    int FSlideSteps = 0;
};

} // namespace zarlo
