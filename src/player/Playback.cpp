#include "player/Playback.h"

#include "library/SongLocation.h"

#include "common/FileIO.h"
#include "media/mpegfile.h"
#include "player/ElSounds.h"

#include <chrono>
#include <exception>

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

bool TPlayback::ListShown() const { return ArrangeBrowseList(D.ShowGrid, D.FolderPath.Level, D.QueueShown).Visible; }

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
    } catch (const std::exception&) {
        if (!FileExists(path))
            Ui.ReportError(MissingSongText(path));
        if (FPlayingQueue || FPlayingRandom) {
            FAdvanceRequested = true;
        } else {
            Ui.FoldPlayerPanel();
            Ui.HidePlayerPanel();
        }
    }
}

void TPlayback::StartSong(const std::string& path)
{
    TElPlayer& p = Player();
    TSliderValue& position = Ui.PositionSlider();
    if (D.Settings.Owner) {
        Ui.UnfoldPlayerPanel(true);
        if (p.PlayerMode() != esModeClosed) {
            Ui.SetTimerEnabled(false);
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
        Ui.SetTimerEnabled(true);
        return;
    }
    // Another program plays the song; not while the built-in one plays.
    if (p.PlayerMode() == esModePlaying)
        return;
    if (D.Settings.DefaultPlayer)
        Ui.OpenWithDefaultPlayer(path);
    else
        Ui.StartProgram(D.Settings.ApPath, {AlternativePlayerArgument(D.Settings.ApLine, path)},
                        ExtractFilePath(D.Settings.ApPath));
    if (D.Settings.AutoClose)
        Ui.CloseWindow();
}

void TPlayback::TakeNowPlaying(const TTextTable& table, int row)
{
    FNowPlayingTitle = table.Cell(lcTitle, row);
    FNowPlayingAuthor = table.Cell(lcAuthor, row);
    TMPEGData data;
    if (AnalyzeMPEGFile(data, table.Cell(lcPath, row)) != -1)
        FNowPlayingDuration = data.Duration;
}

// ---------------------------------------------------------------------------
// The panel's buttons and sliders

void TPlayback::bp1Click(int currentViewRow)
{
    if (D.Player && D.Player->Paused()) {
        PauseOrResume(true);
        return;
    }
    if (D.QueueShown || IsFolderRow(D.ShowGrid, currentViewRow))
        return;
    // A row without a library row (the blank row of an empty view) plays
    // nothing.
    const int row = ViewLibraryRow(D.ShowGrid, currentViewRow);
    if (row < 0 || row >= D.MainGrid.RowCount())
        return;
    TakeNowPlaying(D.MainGrid, row);
    PlaySong(D.MainGrid, row);
}

void TPlayback::bp2Click() { PauseOrResume(Player().Paused()); }

void TPlayback::PauseOrResume(bool resume)
{
    TElPlayer& p = Player();
    try {
        if (resume)
            p.Resume();
        else
            p.Pause();
    } catch (const TElSException& e) {
        // The song ended between the click and the command: go on as at its
        // end instead of reporting the refusal.
        const int mode = p.PlayerMode();
        if (e.ErrorCode() != esErrMode || mode == esModePlaying || mode == esModePaused)
            throw;
        TimerTimer();
    }
}

void TPlayback::bp3Click()
{
    // Only a playing song is stopped; a paused one stays as it is. Without a
    // decoder there is nothing to stop, and the panel still folds away.
    if (HasDecoder() && Player().PlayerMode() == esModePlaying) {
        TElPlayer& p = Player();
        p.Stop();
        p.InitStream();
        Ui.PositionSlider().SetValue(0);
        Ui.SetTimerEnabled(false);
        Ui.PositionSlider().SetEnabled(false);
    }
    Ui.FoldPlayerPanel();
    Ui.HidePlayerPanel();
    FPlayingQueue = false;
    FPlayingRandom = false;
}

void TPlayback::bp4Click() { FAdvanceRequested = true; }

void TPlayback::TimerTimer()
{
    // After the module was unloaded (the window closing) there is nothing
    // to show.
    if (!HasDecoder())
        return;
    TElPlayer& p = Player();
    const int mode = p.PlayerMode();
    TSliderValue& position = Ui.PositionSlider();
    if (mode == esModeEnded) {
        EndOfSong();
        return;
    }
    if (mode != esModePlaying && mode != esModePaused)
        return;
    position.SetValue(p.Position() / 1000);
    Ui.VolumeSlider().SetValue((p.VolumeLeft() + p.VolumeRight()) / 2);
    const int percent = PositionPercent(position.Value(), position.Max());
    Ui.SetNowPlaying(NowPlayingLine(FNowPlayingTitle, FNowPlayingDuration, percent));
}

void TPlayback::EndOfSong()
{
    TSliderValue& position = Ui.PositionSlider();
    position.SetValue(0);
    Ui.SetTimerEnabled(false);
    position.SetEnabled(false);
    // The decoder may report the end before the tick saw the thumb reach
    // the song's length; continuous play moves on all the same.
    if (FPlayingQueue || FPlayingRandom)
        FAdvanceRequested = true;
    Player().InitStream();
}

void TPlayback::Slider1Change()
{
    const TSliderValue& position = Ui.PositionSlider();
    if (position.Value() >= position.Max() && (FPlayingQueue || FPlayingRandom))
        FAdvanceRequested = true;
}

void TPlayback::Slider1StopTracking()
{
    TElPlayer& p = Player();
    const int mode = p.PlayerMode();
    if (mode != esModePlaying && mode != esModePaused)
        return;
    TSliderValue& position = Ui.PositionSlider();
    if (position.Value() >= position.Max()) {
        FAdvanceRequested = true;
        return;
    }
    p.SetPosition(position.Value() * 1000);
    position.SetValue(p.Position() / 1000);
}

void TPlayback::Slider2Change()
{
    // Before the window has its player there is nothing to tell.
    if (!D.Player)
        return;
    const auto volume = static_cast<std::uint16_t>(Ui.VolumeSlider().Value());
    D.Player->SetVolumeLeft(volume);
    D.Player->SetVolumeRight(volume);
}

// ---------------------------------------------------------------------------
// Continuous play

void TPlayback::Image4Click(int currentViewRow)
{
    BuildPlayQueue(D.MainGrid, D.ShowGrid, currentViewRow, D.QueueShown, D.QGrid);
    FQueueIndex = 0;
    FPlayingQueue = true;
    FPlayingRandom = false;
    FAdvanceRequested = true;
}

void TPlayback::Image21Click()
{
    D.QGrid.Clear();
    FPlayingQueue = false;
    FPlayingRandom = true;
    FAdvanceRequested = true;
}

void TPlayback::StopContinuousPlay(bool& flag)
{
    flag = false;
    bp3Click();
}

void TPlayback::LoopingTimerTimer()
{
    if (!FAdvanceRequested)
        return;
    FAdvanceRequested = false;
    if (FPlayingQueue) {
        const int i = FQueueIndex;
        // Another program gives no end of song: the next request ends it.
        if ((i > 0 && !D.Settings.Owner) || i >= D.QGrid.RowCount()) {
            StopContinuousPlay(FPlayingQueue);
            return;
        }
        TakeNowPlaying(D.QGrid, i);
        PlaySong(D.QGrid, i);
        FQueueIndex = i + 1;
        return;
    }
    if (!FPlayingRandom || !D.Settings.Owner)
        return;
    if (D.QGrid.RowCount() == D.MainGrid.RowCount() + 1) {
        StopContinuousPlay(FPlayingRandom);
        return;
    }
    // Reseeded from the clock for every pick.
    FRandom.seed(static_cast<std::mt19937::result_type>(std::chrono::steady_clock::now().time_since_epoch().count()));
    const int r = PickRandomRow(D.MainGrid, D.QGrid, FRandom);
    // No unplayed path is left (a path twice in the library, or the library
    // changed): every song has been played.
    if (r < 0) {
        StopContinuousPlay(FPlayingRandom);
        return;
    }
    const int last = D.QGrid.RowCount() - 1;
    for (int c = 0; c < D.QGrid.ColCount(); ++c)
        D.QGrid.Cell(c, last) = D.MainGrid.Cell(c, r);
    TakeNowPlaying(D.QGrid, last);
    D.QGrid.AddRow();
    if (D.QueueShown)
        ShowQueue(true);
    PlaySong(D.MainGrid, r);
}

void TPlayback::btShowQClick()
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
    if (!D.Settings.Owner)
        return;
    D.QueueShown = true;
    Ui.ShowQueuePanel(true, FPlayingRandom ? "Played songs" : "Play list");
    FillQueueView(D.QGrid, FPlayingQueue, D.ShowGrid);
    Ui.ViewRowsChanged();
}

} // namespace zarlo
