// Playback control and continuous play: starting a song with the built-in
// player or handing it to another program, the player panel's buttons and
// sliders, the position tick, the play queue, random play and showing the
// queue in the Browse list. Plain C++: the window's pieces are reached
// through IPlaybackUi, the sliders through their value rules.
//
// Everything here runs on the user-interface thread, in handlers of
// buttons, sliders and the two 500 ms timers (the position tick runs while
// the built-in player plays; the loop tick always).
#pragma once

#include "common/Text.h"
#include "common/TextTable.h"
#include "library/FolderView.h"
#include "library/LibraryFile.h"
#include "player/ListeningCounts.h"
#include "player/PlayQueue.h"
#include "player/SliderValue.h"
#include "settings/Settings.h"

#include <random>
#include <string>
#include <vector>

namespace zarlo {

class TElPlayer;

// What playback needs of the window.
class IPlaybackUi {
public:
    // The panel's slides (the panel's geometry is the panel's business).
    virtual void UnfoldPlayerPanel(bool fromHidden) = 0;
    virtual void FoldPlayerPanel() = 0;
    virtual void HidePlayerPanel() = 0;
    // The 500 ms position tick that runs OnPositionTick.
    virtual void SetPositionTickRunning(bool enabled) = 0;
    virtual TSliderValue& PositionValue() = 0; // the position slider, whole seconds
    virtual TSliderValue& VolumeValue() = 0;   // the volume slider, 0..65535
    virtual void SetNowPlaying(const std::string& line) = 0;
    // The queue's caption over the list; the list shows new rows of the view.
    virtual void ShowQueuePanel(bool shown, const std::string& caption) = 0;
    virtual void ViewRowsChanged() = 0;
    // The folder view built again (the queue is no longer shown).
    virtual void RefreshView() = 0;
    // Closes the window the normal way (the settings are written).
    virtual void CloseWindow() = 0;
    // The desktop's default player for a song file; a program started
    // directly with an argument list, in a working folder. Each returns
    // false when nothing could be started, after telling the user why.
    virtual bool OpenWithDefaultPlayer(const std::string& path) = 0;
    virtual bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                              const std::string& workingFolder) = 0;
    // Listening changed what the library knows of a song (its counts).
    virtual void LibraryLearned() {}
    // Tells the user of a failure (a song file that is not there).
    virtual void ReportError(const std::string& text) = 0;
    // The file the built-in player now plays (a song opened, or the module
    // gone on to the queued song), for the panel to show its cover.
    virtual void ShowSongCover(const std::string& path) { (void)path; }
    // The quick join check (TPlayback::OnJoinCheck every JoinCheckMs), run
    // near a song's end while a queued song may follow it.
    virtual void SetJoinCheckRunning(bool enabled) { (void)enabled; }

protected:
    ~IPlaybackUi() = default;
};

// The tables and settings playback works on; all owned by the window.
struct TPlaybackData {
    TLibrary& Library;
    TPlayQueue& Queue;
    TViewRows& ViewRows;
    const TFolderPath& FolderPath;
    const TSettings& Settings;
    bool& QueueShown;
    // The window's player, set once; null only where no player exists.
    TElPlayer* Player;
    // The program's folder, with its trailing separator.
    const std::string& AppFolder;
};

// The file a stored song path is played from: LocateSongFile with the
// settings' ABSPATH and ALTDRIVE (the stored path unchanged with ABSPATH;
// else moved to the alternative drive or folder, found ignoring letter case).
std::string ResolveStoredSongPath(const std::string& stored, const TSettings& s, const std::string& appFolder);

// The name another program is given for a song file: a relative path made
// absolute against the current folder, so that the program (which runs in
// a folder of its own) opens the file the built-in player would, and a name
// that begins with "-" cannot read as one of its options. Where the current
// folder is unknown, such a name gets "./" before it.
std::string PathForOtherProgram(const std::string& path);

// A song's span of its file (TSong::StartMs, EndMs: a CUE sheet's track);
// both 0 for a song that is its whole file.
struct TSongSpan {
    int64_t StartMs = 0, EndMs = 0;
};

class TPlayback {
public:
    TPlayback(const TPlaybackData& data, IPlaybackUi& ui);

    // Starts the song of the stored path of the library's entry or of the
    // queue's song at place. Does nothing while the Browse list is hidden (an empty view).
    // A song that fails to start during continuous play is skipped at once:
    // the "Now playing" line names the file and the reason (UnplayableSongText)
    // with " Skipped." for a few ticks of the next song, no box comes up, and
    // the next song starts in the same loop tick. A song started alone (Play,
    // or a queue of that one song) brings one box with the file and the
    // reason, and the panel folds and hides. Never throws.
    void PlaySong(const TPlayQueue& queue, int place);
    void PlaySong(const TLibrary& library, int row);

    // The panel's commands. currentViewRow: the Browse list's current row.
    // Play starts the current row's song (or resumes a paused one).
    void Play(int currentViewRow);
    void PauseOrResume();
    // The Play/Pause key: pauses or resumes the song open, else Play.
    void PlayOrPause(int currentViewRow);
    // Previous song: in queue play within the first RestartAfterMs of a
    // song past the first, the song before; otherwise the song open from
    // its start. Nothing without a song open.
    void PreviousSong();
    static constexpr int RestartAfterMs = 3000;
    // Stops a playing song (ready to play from its start) or a paused one
    // (closed), ends continuous play and folds the panel away.
    void Stop();
    // The 500 ms position tick while the built-in player plays: moves the
    // thumb, shows the volume and the "Now playing" line, sees the song end.
    void OnPositionTick();
    // The quick join check, every JoinCheckMs over the last JoinCheckFromMs
    // of a song in continuous play with the gapless queue: the module's move
    // on to the queued song shows at once (the "Now playing" line, the
    // cover, the marked row), not only at the next position tick.
    void OnJoinCheck();
    static constexpr int JoinCheckMs = 40;
    static constexpr int JoinCheckFromMs = 1000;
    // The position thumb moved (by the tick or the hand); let go by the hand.
    void OnPositionMoved();
    void OnPositionReleased();
    void OnVolumeMoved();

    // Continuous play. The Request* calls only ask for the next song;
    // MoveOnIfRequested, run by the 500 ms loop tick, starts it, passing
    // over up to SkipsPerTick songs that cannot be played (the rest wait for
    // the next tick, so that a long run of them never holds the window). The user's
    // own commands (PlaySelection, PlayRandom, NextSong) ask and move on at
    // once, so the song starts as the click ends.
    void RequestQueuePlay(int currentViewRow); // the selection, or the current row, as the queue
    void RequestRandomPlay();
    void RequestNextSong();
    void MoveOnIfRequested();
    static constexpr int SkipsPerTick = 16;
    void PlaySelection(int currentViewRow);
    // The songs become the queue and play from the first, as Play file(s) plays a selection; with showQueue the Browse
    // list shows the queue (as Show/hide queue list does).
    void PlayQueue(const TPlayQueue& songs, bool showQueue);
    void PlayRandom();
    void NextSong();
    // Shows the queue in the Browse list, or the folder view again.
    void ToggleQueueView();
    void ShowQueue(bool keepShown);

    bool PlayingQueue() const noexcept { return FContinuous == TContinuousPlay::Queue; }
    bool PlayingRandom() const noexcept { return FContinuous == TContinuousPlay::Random; }
    bool AdvanceRequested() const noexcept { return FAdvanceRequested; }
    int QueueIndex() const noexcept { return FQueueIndex; }
    // The queue's place of the song the built-in player plays; -1 for none.
    int PlayingQueueRow() const noexcept { return D.Queue.Playing(); }
    const std::string& NowPlayingTitle() const noexcept { return FNowPlayingTitle; }
    const std::string& NowPlayingAuthor() const noexcept { return FNowPlayingAuthor; }
    int NowPlayingDuration() const noexcept { return FNowPlayingDuration; }
    // The stored path of the song open, as the library or queue holds it.
    const std::string& NowPlayingStoredPath() const noexcept { return FNowPlayingStored; }
    // Songs the built-in player has started so far: a new number for each
    // start, also of the same song again.
    int SongsStarted() const noexcept { return FSongsStarted; }
    // Opens the library entry's song with the built-in player paused at
    // positionMs (Play goes on from there), as the start-up does to go on
    // where the last run stopped. Without the built-in player, or for a song
    // that cannot be opened, nothing is opened and nothing is said; false.
    bool OpenPausedAt(int row, int positionMs);
    // The song the built-in player has open (playing or paused) as its
    // listening is followed; NoSongId when none.
    TSongId ListenedSong() const noexcept { return FListen.Song(); }

private:
    TElPlayer& Player() const; // code 11 when the window has no player yet
    bool HasDecoder() const;
    // The built-in player plays songs: switched on and its module loaded.
    // Otherwise songs go to the other player the settings choose.
    bool BuiltInPlays() const;
    bool ListShown() const;
    using TSpan = TSongSpan;
    TSpan SpanOf(TSongId id) const;
    // Hands the module the gains the library measured for a song (used when
    // its tags carry none); a song not measured has 0 dB, which changes
    // nothing.
    void GiveLibraryGain(const std::string& path, TSongId id);
    // The last place of the run of queued songs from place on that play as
    // one stream: each of the file of the one before, starting where it
    // ends (the tracks of one album file in a row, which join without a
    // gap, sample for sample).
    int RunEnd(int place) const;
    // The queue's place of the next track of the run that plays, once the
    // position has reached its start, becomes the song that plays.
    void FollowTrackStart();
    void StartSong(const std::string& path, TSpan span = {});
    void TakeNowPlaying(const TPlayQueue& queue, int place);
    void TakeNowPlaying(std::string_view title, std::string_view author, std::string_view stored);
    void PlayStoredPath(const std::string& stored, TSongId id, TSpan span = {});
    // The song followed so far is over (ran to its end, or was left): its
    // play or skip is counted in the library.
    void FinishListening(bool reachedEnd);
    void StartListening(TSongId id);
    // A song that cannot be played: on the line when skipped, else in a box.
    void ReportUnplayableSong(const std::string& text, bool skipped);
    // The queue holds the one song that plays: nothing to skip to.
    bool QueueOfOneSong() const;
    void EndOfSong();
    // Pause or Resume; a refusal because the song just ended (code 2) is
    // taken as the end of the song.
    void SetPaused(bool paused);
    // One step of MoveOnIfRequested: the request served once.
    void MoveOn();
    void StopContinuousPlay();
    // The queue's place of the song that plays (-1: none), marked in the
    // shown queue.
    void MarkPlayingRow(int queueRow);
    // The gapless queue (where the module has it): the queue's next song,
    // or random play's next pick, is named to the module as a song starts,
    // and the position tick takes the module's move on to it as the start
    // of that song.
    void QueueFollowingSong();
    // True when the module went on to the queued song (it is the song now).
    bool FollowJoin();
    // The "Now playing" line at the position shown.
    void ShowNowPlayingLine();
    // Random play's next song, picked before it plays: false when every
    // path has been played. The pick joins the queue's end (TakeRandomPick,
    // which gives its place) once it plays.
    bool PickNextRandomSong();
    int TakeRandomPick();

    TPlaybackData D;
    IPlaybackUi& Ui;
    // What continuous play does: nothing, the queue from FQueueIndex on, or
    // random picks from the library. Starting one ends the other.
    enum class TContinuousPlay { Off, Queue, Random };
    TContinuousPlay FContinuous = TContinuousPlay::Off;
    // A move to the next song is pending, served by the next loop tick (also
    // asked outside continuous play, where it does nothing).
    bool FAdvanceRequested = false;
    int FQueueIndex = 0;
    std::string FNowPlayingTitle;
    std::string FNowPlayingAuthor;
    int FNowPlayingDuration = 0;
    std::string FNowPlayingStored;
    int FSongsStarted = 0;
    TListenTracker FListen;
    // Position ticks that leave the "Now playing" line alone (a skipped song shown).
    static constexpr int SkipShownTicks = 4;
    int FLineHeldTicks = 0;
    static constexpr const char* PausedMark = " (paused)";
    int FJoinsSeen = 0; // the module's count of moves on, as last seen
    // Random play's picks; seeded once, as the playback is made. The next
    // song is held as the queue holds its songs, its identity with its texts
    // recorded, so that a change of the library meanwhile cannot make
    // another song play than the one named.
    std::mt19937 FRandom{std::random_device{}()};
    TPlayQueue FRandomPick;
    bool FHasRandomPick = false;
    // The span of the song that plays (the position slider counts from its
    // start) and, while a run of tracks plays (RunEnd), the queue's places
    // of its next track and its last; -1 when none.
    TSpan FSpan;
    int FRunNext = -1, FRunLast = -1;
};

} // namespace zarlo
