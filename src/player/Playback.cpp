#include "player/Playback.h"

#include "library/SongLocation.h"

#include "common/AtomicFile.h"
#include "common/FileError.h"
#include "common/FileReader.h"
#include "common/Paths.h"
#include "library/LibraryFile.h"
#include "media/MpegAnalysis.h"
#include "player/PlayerEngine.h"

#include <chrono>

namespace zarlo {

std::string ResolveStoredSongPath(const std::string& stored, const TSettings& s, const std::string& appFolder)
{
    return LocateSongFile(stored, s.AbsPath, s.AltDrive, appFolder);
}

std::string MissingSongText(const std::string& path) { return "The song file \"" + path + "\" was not found."; }

TPlayback::TPlayback(const TPlaybackData& data, IPlaybackUi& ui) : D(data), Ui(ui) {}

TElPlayer& TPlayback::Player() const
{
    if (!D.Player)
        throw TElSException(esErrNoDecoder);
    return *D.Player;
}

bool TPlayback::HasDecoder() const { return D.Player && D.Player->Initialized(); }

bool TPlayback::ListShown() const { return ViewShowsRows(D.ViewRows); }

// ---------------------------------------------------------------------------
// Starting a song

void TPlayback::PlaySong(const TTextTable& table, int row)
{
    if (!ListShown())
        return;
    const std::string path = ResolveStoredSongPath(table.Cell(lcPath, row), D.Settings, D.AppFolder);
    // Starting a song fails quietly, except for a song file that is not
    // there: that is said with its path.
    try {
        StartSong(path);
    } catch (const TElSException&) {
        if (!FileExists(path))
            ReportMissingSong(path);
        if (FPlayingQueue || FPlayingRandom) {
            FAdvanceRequested = true;
        } else {
            Ui.FoldPlayerPanel();
            Ui.HidePlayerPanel();
        }
    }
}

void TPlayback::ReportMissingSong(const std::string& path)
{
    const std::string text = MissingSongText(path);
    Ui.SetNowPlaying(text);
    // One box per play command. The box is modal: the loop tick still runs
    // under it, and continuous play may pass many missing songs; those are
    // only noted on the "Now playing" line. Marked before the box comes up,
    // so a tick inside it cannot bring a second one.
    if (FMissingReported)
        return;
    FMissingReported = true;
    Ui.ReportError(text);
}

void TPlayback::StartSong(const std::string& path)
{
    TElPlayer& p = Player();
    TSliderValue& position = Ui.PositionValue();
    if (D.Settings.UseInternalPlayer) {
        Ui.UnfoldPlayerPanel(true);
        if (p.PlayerMode() != esModeClosed) {
            Ui.SetPositionTickRunning(false);
            position.SetEnabled(false);
            p.CloseInput();
        }
        p.SetInputName(path);
        p.SetBuffersCount(4);
        p.SetBufferSize(16000);
        p.OpenInput();
        p.InitStream();
        // The thumb of the song before may stand at its end: put it back
        // first, or a shorter new maximum would pull it to the new end and
        // read as the end of the new song.
        position.SetValue(0);
        position.SetMax(p.StreamSize() / 1000);
        position.SetEnabled(true);
        p.Play();
        ++FSongsStarted;
        Ui.SetPositionTickRunning(true);
        return;
    }
    // Another program plays the song; not while the built-in one plays.
    if (p.PlayerMode() == esModePlaying)
        return;
    const bool started = D.Settings.UseDesktopPlayer
                             ? Ui.OpenWithDefaultPlayer(path)
                             : Ui.StartProgram(D.Settings.OtherPlayerPath,
                                               {AlternativePlayerArgument(D.Settings.OtherPlayerArguments, path)},
                                               ExtractFilePath(D.Settings.OtherPlayerPath));
    // A player that did not start leaves the window open, with the message
    // in front of it: nothing plays the song elsewhere.
    if (started && D.Settings.CloseAfterHandOff)
        Ui.CloseWindow();
}

void TPlayback::TakeNowPlaying(const TTextTable& table, int row)
{
    FNowPlayingTitle = table.Cell(lcTitle, row);
    FNowPlayingAuthor = table.Cell(lcAuthor, row);
    // The file the song is played from, not the stored path (which may
    // name another disk or letter case); a song that cannot be analysed
    // shows no length rather than the one of the song before.
    TMPEGData data;
    const std::string path = ResolveStoredSongPath(table.Cell(lcPath, row), D.Settings, D.AppFolder);
    FNowPlayingDuration = AnalyzeMPEGFile(data, path) != -1 ? data.Duration : 0;
}

// ---------------------------------------------------------------------------
// The panel's buttons and sliders

void TPlayback::Play(int currentViewRow)
{
    if (D.Player && D.Player->Paused()) {
        SetPaused(false);
        return;
    }
    if (D.QueueShown || IsFolderRow(D.ViewRows, currentViewRow))
        return;
    // A row without a library row (the blank row of an empty view) plays
    // nothing.
    const int row = ViewLibraryRow(D.ViewRows, currentViewRow);
    if (row < 0 || row >= D.Library.RowCount())
        return;
    FMissingReported = false;
    TakeNowPlaying(D.Library, row);
    PlaySong(D.Library, row);
}

void TPlayback::PauseOrResume() { SetPaused(!Player().Paused()); }

void TPlayback::SetPaused(bool paused)
{
    TElPlayer& p = Player();
    try {
        if (paused)
            p.Pause();
        else
            p.Resume();
    } catch (const TElSException& e) {
        // The song ended between the click and the command: go on as at its
        // end instead of reporting the refusal.
        const int mode = p.PlayerMode();
        if (e.ErrorCode() != esErrMode || mode == esModePlaying || mode == esModePaused)
            throw;
        OnPositionTick();
    }
}

void TPlayback::Stop()
{
    // Only a playing song is stopped; a paused one stays as it is. Without a
    // decoder there is nothing to stop, and the panel still folds away.
    if (HasDecoder())
        Player().QueueNext({}); // nothing follows once stopped
    if (HasDecoder() && Player().PlayerMode() == esModePlaying) {
        TElPlayer& p = Player();
        p.Stop();
        p.InitStream();
        Ui.PositionValue().SetValue(0);
        Ui.SetPositionTickRunning(false);
        Ui.PositionValue().SetEnabled(false);
    }
    Ui.FoldPlayerPanel();
    Ui.HidePlayerPanel();
    FPlayingQueue = false;
    FPlayingRandom = false;
}

void TPlayback::RequestNextSong() { FAdvanceRequested = true; }

void TPlayback::NextSong()
{
    FMissingReported = false;
    RequestNextSong();
    MoveOnIfRequested();
}

void TPlayback::OnPositionTick()
{
    // After the module was unloaded (the window closing) there is nothing
    // to show.
    if (!HasDecoder())
        return;
    FollowJoin();
    TElPlayer& p = Player();
    const int mode = p.PlayerMode();
    TSliderValue& position = Ui.PositionValue();
    if (mode == esModeEnded) {
        EndOfSong();
        return;
    }
    if (mode != esModePlaying && mode != esModePaused)
        return;
    position.SetValue(p.Position() / 1000);
    Ui.VolumeValue().SetValue((p.VolumeLeft() + p.VolumeRight()) / 2);
    const int percent = PositionPercent(position.Value(), position.Max());
    Ui.SetNowPlaying(NowPlayingLine(FNowPlayingTitle, FNowPlayingDuration, percent));
}

void TPlayback::EndOfSong()
{
    TSliderValue& position = Ui.PositionValue();
    position.SetValue(0);
    Ui.SetPositionTickRunning(false);
    position.SetEnabled(false);
    // The decoder may report the end before the tick saw the thumb reach
    // the song's length; continuous play moves on all the same.
    if (FPlayingQueue || FPlayingRandom)
        FAdvanceRequested = true;
    Player().InitStream();
}

void TPlayback::OnPositionMoved()
{
    const TSliderValue& position = Ui.PositionValue();
    if (position.Value() >= position.Max() && (FPlayingQueue || FPlayingRandom))
        FAdvanceRequested = true;
}

void TPlayback::OnPositionReleased()
{
    TElPlayer& p = Player();
    const int mode = p.PlayerMode();
    if (mode != esModePlaying && mode != esModePaused)
        return;
    TSliderValue& position = Ui.PositionValue();
    if (position.Value() >= position.Max()) {
        FAdvanceRequested = true;
        return;
    }
    p.SetPosition(position.Value() * 1000);
    position.SetValue(p.Position() / 1000);
}

void TPlayback::OnVolumeMoved()
{
    // Before the window has its player there is nothing to tell.
    if (!D.Player)
        return;
    const auto volume = static_cast<std::uint16_t>(Ui.VolumeValue().Value());
    D.Player->SetVolumeLeft(volume);
    D.Player->SetVolumeRight(volume);
}

// ---------------------------------------------------------------------------
// Continuous play

void TPlayback::RequestQueuePlay(int currentViewRow)
{
    BuildPlayQueue(D.Library, D.ViewRows, currentViewRow, D.QueueShown, D.Queue);
    FQueueIndex = 0;
    FPlayingQueue = true;
    FPlayingRandom = false;
    FAdvanceRequested = true;
    FMissingReported = false;
}

void TPlayback::RequestRandomPlay()
{
    D.Queue.Clear();
    FPlayingQueue = false;
    FPlayingRandom = true;
    FAdvanceRequested = true;
    FMissingReported = false;
}

void TPlayback::PlaySelection(int currentViewRow)
{
    RequestQueuePlay(currentViewRow);
    MoveOnIfRequested();
}

void TPlayback::PlayRandom()
{
    RequestRandomPlay();
    MoveOnIfRequested();
}

void TPlayback::StopContinuousPlay(bool& flag)
{
    flag = false;
    Stop();
}

void TPlayback::MoveOnIfRequested()
{
    if (!FAdvanceRequested)
        return;
    FAdvanceRequested = false;
    if (FPlayingQueue) {
        const int i = FQueueIndex;
        // Another program gives no end of song: the next request ends it.
        if ((i > 0 && !D.Settings.UseInternalPlayer) || i >= D.Queue.RowCount()) {
            StopContinuousPlay(FPlayingQueue);
            return;
        }
        TakeNowPlaying(D.Queue, i);
        PlaySong(D.Queue, i);
        FQueueIndex = i + 1;
        QueueFollowingSong();
        return;
    }
    if (!FPlayingRandom || !D.Settings.UseInternalPlayer)
        return;
    if (D.Queue.RowCount() == D.Library.RowCount() + 1) {
        StopContinuousPlay(FPlayingRandom);
        return;
    }
    // Reseeded from the clock for every pick.
    FRandom.seed(static_cast<std::mt19937::result_type>(std::chrono::steady_clock::now().time_since_epoch().count()));
    const int r = PickRandomRow(D.Library, D.Queue, FRandom);
    // No unplayed path is left (a path twice in the library, or the library
    // changed): every song has been played.
    if (r < 0) {
        StopContinuousPlay(FPlayingRandom);
        return;
    }
    const int last = D.Queue.RowCount() - 1;
    for (int c = 0; c < D.Queue.ColCount(); ++c)
        D.Queue.Cell(c, last) = D.Library.Cell(c, r);
    TakeNowPlaying(D.Queue, last);
    D.Queue.AddRow();
    if (D.QueueShown)
        ShowQueue(true);
    PlaySong(D.Library, r);
}

void TPlayback::QueueFollowingSong()
{
    TElPlayer& p = Player();
    if (!D.Settings.UseInternalPlayer || !FPlayingQueue || !p.CanQueueNext() || p.PlayerMode() != esModePlaying)
        return;
    FJoinsSeen = p.JoinCount();
    const int next = FQueueIndex;
    if (next < D.Queue.RowCount() && !D.Queue.Cell(lcPath, next).empty())
        p.QueueNext(ResolveStoredSongPath(D.Queue.Cell(lcPath, next), D.Settings, D.AppFolder));
}

void TPlayback::FollowJoin()
{
    TElPlayer& p = Player();
    if (!FPlayingQueue || !p.CanQueueNext() || p.JoinCount() == FJoinsSeen)
        return;
    // The module went on to the queued song: it is the song now, and the
    // player's input name says so.
    const int i = FQueueIndex;
    p.SetInputName(ResolveStoredSongPath(D.Queue.Cell(lcPath, i), D.Settings, D.AppFolder));
    TakeNowPlaying(D.Queue, i);
    FQueueIndex = i + 1;
    ++FSongsStarted;
    TSliderValue& position = Ui.PositionValue();
    position.SetValue(0);
    position.SetMax(p.StreamSize() / 1000);
    QueueFollowingSong();
}

void TPlayback::ToggleQueueView()
{
    if (FPlayingQueue || FPlayingRandom || D.QueueShown)
        ShowQueue(false);
}

void TPlayback::ShowQueue(bool keepShown)
{
    if (D.QueueShown && !keepShown) {
        D.QueueShown = false;
        Ui.ShowQueuePanel(false, {});
        Ui.RefreshView();
        return;
    }
    if (!D.Settings.UseInternalPlayer)
        return;
    D.QueueShown = true;
    Ui.ShowQueuePanel(true, FPlayingRandom ? "Played songs" : "Play list");
    FillQueueView(D.Queue, FPlayingQueue, D.ViewRows);
    Ui.ViewRowsChanged();
}

} // namespace zarlo
