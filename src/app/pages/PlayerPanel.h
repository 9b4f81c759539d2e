// The player panel over the lower part of the Browse page: play controls,
// the position and volume sliders, the two level gauges and the "Now
// playing" line. Hidden until a song plays; it slides open, folds to a strip
// that shows only the gauges, and slides shut on Stop.
//
// The split: TPlayback (src/player) owns what playing does, the queue and
// random play included. The panel only shows: it builds the controls,
// forwards their clicks, slider moves and its two 500 ms ticks to TPlayback,
// does the slides TPlayback asks for, and shows the levels the meter
// measures on the module's thread. TPanelControls, below, is the same
// panel as other programs on the desktop use it (media keys, sound menu).
#pragma once

#include "app/pages/Page.h"
#include "media/ui/CoverImages.h"
#include "player/LevelMeter.h"
#include "player/Playback.h"
#include "player/PlayerControls.h"
#include "skin/SkinWidgets.h"

#include <QEvent>
#include <QKeySequence>
#include <QTimer>
#include <functional>
#include <vector>

namespace zarlo {

class TClickArea;
class TCoverView;
class TElPlayer;
class TGauge;
class TSlider;

// The level message: posted to the panel by the output handlers on the
// module's thread, handled by ShowLevels on the user-interface thread.
inline constexpr QEvent::Type UM_LEVELS = static_cast<QEvent::Type>(QEvent::User + 123);

class TPlayerPanel : public TPage, private IPlaybackUi {
    Q_OBJECT
public:
    TPlayerPanel(TAppState& state, IPageHost& host, QWidget* browsePage);

    void LoadFromSettings(const TSettings& s);
    void StoreToSettings(TSettings& s) const;
    // Notes the song open and its position for the next start (RESUME), while
    // the module is still loaded (the window closing); StoreToSettings
    // writes what was noted: nothing when no song was open.
    void NoteResumePoint();

    // Sets the player's three output handlers: they feed the level meter on
    // the module's thread and post UM_LEVELS to the panel. The window
    // unloads the module before the panel goes.
    void AttachPlayer(TElPlayer& player);
    // UM_LEVELS: the gauges take the newest levels.
    void ShowLevels();

    // What the Browse page tells the panel: the list's current row, and that
    // the list is to show new view rows (the queue) without a rebuild.
    std::function<int()> CurrentRow;
    std::function<void()> ShowViewRows;

    TPlayback& Playback() noexcept { return FPlayback; }
    // The library the songs are played from (their facts for the desktop).
    const TLibrary& Library() const noexcept { return S.Library; }

    // The panel's buttons, forwarded to playback.
    void Play() { FPlayback.Play(CurrentRow ? CurrentRow() : 0); }
    void PauseOrResume() { FPlayback.PauseOrResume(); }
    void Stop() { FPlayback.Stop(); }
    void NextSong() { FPlayback.NextSong(); }
    void PreviousSong() { FPlayback.PreviousSong(); }
    void PlayOrPause() { FPlayback.PlayOrPause(CurrentRow ? CurrentRow() : 0); }
    // The player's keys on a page (the Browse page): shortcuts of the window
    // while that page is shown, listed in the help page. PlayerKeys: each
    // key and what it does, for the tests.
    void AddPlayerKeys(QWidget* page);
    struct TPlayerKey {
        QKeySequence Key;
        void (TPlayerPanel::*Command)();
    };
    static const std::vector<TPlayerKey>& PlayerKeys();

    // The panel's slides (also used by playback control).
    void FoldPlayerPanel() override;
    void UnfoldPlayerPanel(bool fromHidden) override;
    // Slide steps taken since the panel was made (each one a repaint).
    int SlideSteps() const noexcept { return FSlideSteps; }

    TSlider* PositionSlider() const noexcept { return FPositionSlider; }
    TSlider* VolumeSlider() const noexcept { return FVolumeSlider; }
    TGauge* Gauge(int right) const noexcept { return right ? FRightGauge : FLeftGauge; }
    TLineLabel* NowPlaying() const noexcept { return FNowPlaying; }
    QLabel* QueuePanel() const noexcept { return FQueuePanel; }
    QTimer& PositionTick() noexcept { return FPositionTick; }
    QTimer& MoveOnTick() noexcept { return FMoveOnTick; }
    QTimer& JoinCheck() noexcept { return FJoinCheck; }

    // The cover of the song that plays, beside the volume slider: read on
    // the loader's thread as the song opens; the placeholder until then and
    // where there is none.
    TCoverView* CoverView() const noexcept { return FCover; }
    TCoverLoader& Covers() noexcept { return FCovers; }
    // The cover's file in the cover cache folder when the cover shown is
    // that of the song file path; "" otherwise.
    std::string CoverFileOf(const std::string& path) const;

protected:
    bool event(QEvent* e) override;

private:
    // Parts of the panel, made once by the constructor.
    void AddSliders();
    void ShowButtonKeysInToolTips();
    void SlideTo(int top, int height);
    void ShowControls(bool shown);

    // IPlaybackUi
    void HidePlayerPanel() override;
    void SetPositionTickRunning(bool enabled) override;
    TSliderValue& PositionValue() override;
    TSliderValue& VolumeValue() override;
    void SetNowPlaying(const std::string& line) override;
    void ShowQueuePanel(bool shown, const std::string& caption) override;
    void ViewRowsChanged() override;
    void RefreshView() override { Host.RefreshView(); }
    void CloseWindow() override;
    bool OpenWithDefaultPlayer(const std::string& path) override;
    bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& workingFolder) override;
    void ReportError(const std::string& text) override { Host.ReportError(text); }
    void ShowSongCover(const std::string& path) override;
    void SetJoinCheckRunning(bool enabled) override;
    void TakeCover(const TCoverImage& cover);
    void LibraryLearned() override;

    TPlayback FPlayback;
    std::string FResumeSong; // stored path of the song open at closing
    int FResumePosition = 0; // its position, milliseconds
    TLevelMeter FMeter;
    QTimer FPositionTick;
    QTimer FMoveOnTick;
    QTimer FJoinCheck;
    TSlider* FPositionSlider = nullptr;
    TSlider* FVolumeSlider = nullptr;
    TGauge* FLeftGauge = nullptr;
    TGauge* FRightGauge = nullptr;
    TClickArea* FFoldMark = nullptr;
    TClickArea* FUnfoldMark = nullptr;
    TLineLabel* FNowPlaying = nullptr;
    QLabel* FQueuePanel = nullptr; // on the Browse page, over the list
    int FSlideSteps = 0;
    TCoverView* FCover = nullptr;
    TCoverLoader FCovers{true};
    std::string FCoverSong; // the song whose cover is asked for
    TCoverImage FCoverShown;
};

// The player panel's controls for the media keys and the desktop's sound
// menu: each command runs the panel's own button or slider handler through
// the error guard, as a click would; failures go to host.
class TPanelControls : public IPlayerControls {
public:
    TPanelControls(TPlayerPanel& panel, TElPlayer* player, IPageHost& host);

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
    void Previous() override;
    void MoveTo(int seconds) override;
    int Volume() override;
    void SetVolume(int value) override;
    void Raise() override;
    void Quit() override;
    std::string CoverFile() override;

private:
    void Guard(const std::function<void()>& action);

    TPlayerPanel& FPanel;
    TElPlayer* const FPlayer;
    IPageHost& FHost;
    // The library song of the song started last (found by its path once
    // per start, not on every question), and that start's number.
    int FFactsOfStart = -1;
    TSongId FFactsSong = NoSongId;
};

} // namespace zarlo
