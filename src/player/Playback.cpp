#include "player/Playback.h"

#include "library/SongLocation.h"

#include "common/AtomicFile.h"
#include "common/FileError.h"
#include "common/FileReader.h"
#include "common/Paths.h"
#include "common/Translate.h"
#include "library/LibraryFile.h"
#include "media/MpegAnalysis.h"
#include "player/PlayerEngine.h"
#include "player/SongFileCheck.h"

#include <filesystem>

namespace zarlo {

std::string ResolveStoredSongPath(const std::string& stored, const TSettings& s, const std::string& appFolder)
{
    return LocateSongFile(stored, s.AbsPath, s.AltDrive, appFolder);
}

std::string PathForOtherProgram(const std::string& path)
{
    if (path.empty() || std::filesystem::path(path).is_absolute())
        return path;
    std::error_code error;
    const std::filesystem::path whole = std::filesystem::absolute(path, error);
    if (!error)
        return whole.string();
    return path[0] == '-' ? "./" + path : path;
}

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

void TPlayback::PlaySong(const TPlayQueue& queue, int place)
{
    FRunNext = FRunLast = -1;
    PlayStoredPath(std::string(queue.Text(lcPath, place)), queue.Id(place), SpanOf(queue.Id(place)));
}

void TPlayback::PlaySong(const TLibrary& library, int row)
{
    FRunNext = FRunLast = -1;
    PlayStoredPath(library.Text(lcPath, row), library.IdAt(row), SpanOf(library.IdAt(row)));
}

TPlayback::TSpan TPlayback::SpanOf(TSongId id) const
{
    const int row = D.Library.IndexOf(id);
    const std::optional<TSong> facts = row >= 0 ? D.Library.FactsAt(row) : std::nullopt;
    return facts ? TSpan{facts->StartMs, facts->EndMs} : TSpan{};
}

void TPlayback::GiveLibraryGain(const std::string& path, TSongId id)
{
    const int row = D.Library.IndexOf(id);
    const std::optional<TSong> facts = row >= 0 ? D.Library.FactsAt(row) : std::nullopt;
    Player().SetLibraryGain(path, facts ? facts->GainTrack : 0, facts ? facts->GainAlbum : 0);
}

int TPlayback::RunEnd(int place) const
{
    int last = place;
    for (TSpan span = SpanOf(D.Queue.Id(place)); span.EndMs > 0 && last + 1 < D.Queue.Count(); ++last) {
        const TSpan next = SpanOf(D.Queue.Id(last + 1));
        if (next.StartMs != span.EndMs || D.Queue.Text(lcPath, last + 1) != D.Queue.Text(lcPath, last))
            break;
        span = next;
    }
    return last;
}

void TPlayback::FollowTrackStart()
{
    if (FRunNext < 0 || FRunNext >= D.Queue.Count())
        return;
    const TSpan next = SpanOf(D.Queue.Id(FRunNext));
    if (Player().Position() < next.StartMs)
        return;
    FinishListening(true);
    TakeNowPlaying(D.Queue, FRunNext);
    MarkPlayingRow(FRunNext);
    ++FSongsStarted;
    StartListening(D.Queue.Id(FRunNext));
    FSpan = next;
    FQueueIndex = FRunNext + 1;
    FRunNext = FRunNext < FRunLast ? FRunNext + 1 : -1;
    TSliderValue& position = Ui.PositionValue();
    position.SetValue(0);
    position.SetMax(static_cast<int>(((next.EndMs > 0 ? next.EndMs : Player().StreamSize()) - next.StartMs) / 1000));
    FNowPlayingDuration = position.Max();
}

void TPlayback::PlayStoredPath(const std::string& stored, TSongId id, TSpan span)
{
    if (!ListShown())
        return;
    const std::string path = ResolveStoredSongPath(stored, D.Settings, D.AppFolder);
    try {
        const int started = FSongsStarted;
        if (BuiltInPlays())
            GiveLibraryGain(path, id);
        StartSong(path, span);
        if (FSongsStarted != started)
            StartListening(id);
    } catch (const TElSException& e) {
        const bool continuous = FContinuous != TContinuousPlay::Off;
        // Continuous play moves on; asked before a box comes up, as the loop
        // tick still runs under a modal box.
        if (continuous)
            FAdvanceRequested = true;
        // An empty queue names no song.
        if (!stored.empty())
            ReportUnplayableSong(UnplayableSongText(path, e.Text()), continuous && !QueueOfOneSong());
        if (!continuous) {
            Ui.FoldPlayerPanel();
            Ui.HidePlayerPanel();
        }
    }
}

bool TPlayback::QueueOfOneSong() const { return FContinuous == TContinuousPlay::Queue && D.Queue.Count() == 1; }

void TPlayback::ReportUnplayableSong(const std::string& text, bool skipped)
{
    // A skipped song is said on the line, for a few ticks of the song that
    // follows, and play goes on without waiting for anyone. A song started
    // alone has nothing to go on to: its box waits for the user.
    Ui.SetNowPlaying(skipped ? text + " Skipped." : text);
    FLineHeldTicks = skipped ? SkipShownTicks : 0;
    if (!skipped)
        Ui.ReportError(text);
}

bool TPlayback::BuiltInPlays() const { return D.Settings.UseInternalPlayer && HasDecoder(); }

void TPlayback::StartSong(const std::string& path, TSpan span)
{
    TSliderValue& position = Ui.PositionValue();
    if (BuiltInPlays()) {
        TElPlayer& p = Player();
        Ui.UnfoldPlayerPanel(true);
        if (p.PlayerMode() != esModeClosed) {
            FinishListening(false);
            Ui.SetPositionTickRunning(false);
            position.SetEnabled(false);
            p.CloseInput();
        }
        p.SetInputName(path);
        p.SetBuffersCount(4);
        p.SetBufferSize(16000);
        // Loudness levelling as the Config page sets it, for this song and
        // the queued ones the module opens after it.
        p.SetGainMode(static_cast<TGainMode>(D.Settings.ReplayGain));
        // A track of an album file plays from its start to its end (a run
        // of tracks to the run's end); the end first, so that the start is
        // never past it.
        p.SetEndPos(0);
        p.SetStartPos(static_cast<std::int32_t>(span.StartMs));
        p.SetEndPos(static_cast<std::int32_t>(span.EndMs));
        p.OpenInput();
        Ui.ShowSongCover(path);
        p.InitStream();
        FSpan = span;
        if (FRunNext >= 0)
            FSpan.EndMs = SpanOf(D.Queue.Id(FRunNext)).StartMs;
        // The thumb of the song before may stand at its end: put it back
        // first, or a shorter new maximum would pull it to the new end and
        // read as the end of the new song.
        position.SetValue(0);
        position.SetMax(static_cast<int>(((FSpan.EndMs > 0 ? FSpan.EndMs : p.StreamSize()) - FSpan.StartMs) / 1000));
        // A track's length is its span's, not its file's.
        if (FSpan.StartMs > 0 || FSpan.EndMs > 0)
            FNowPlayingDuration = position.Max();
        position.SetEnabled(true);
        p.Play();
        ++FSongsStarted;
        Ui.SetPositionTickRunning(true);
        return;
    }
    // Another program plays the song (also when the built-in player is
    // there but has no module); not while the built-in one plays. The
    // desktop's player stands in for an alternative player not set.
    if (HasDecoder() && Player().PlayerMode() == esModePlaying)
        return;
    const std::string file = PathForOtherProgram(path);
    bool started = false;
    if (D.Settings.UseDesktopPlayer || D.Settings.OtherPlayerPath.empty()) {
        started = Ui.OpenWithDefaultPlayer(file);
    } else {
        // A hand-edited settings file may hold a line that cannot be split:
        // said, and nothing started.
        const TPlayerArguments args = AlternativePlayerArguments(D.Settings.OtherPlayerArguments, file);
        if (!args.Error.empty()) {
            Ui.ReportError(PlayerLineErrorText(D.Settings.OtherPlayerArguments, args.Error));
            return;
        }
        started =
            Ui.StartProgram(D.Settings.OtherPlayerPath, args.Arguments, ExtractFilePath(D.Settings.OtherPlayerPath));
    }
    // A player that did not start leaves the window open, with the message
    // in front of it: nothing plays the song elsewhere.
    if (started && D.Settings.CloseAfterHandOff)
        Ui.CloseWindow();
}

void TPlayback::TakeNowPlaying(const TPlayQueue& queue, int place)
{
    TakeNowPlaying(queue.Text(lcTitle, place), queue.Text(lcAuthor, place), queue.Text(lcPath, place));
}

void TPlayback::TakeNowPlaying(std::string_view title, std::string_view author, std::string_view stored)
{
    FNowPlayingTitle = title;
    FNowPlayingAuthor = author;
    FNowPlayingStored = stored;
    // The file the song is played from, not the stored path (which may
    // name another disk or letter case); a song that cannot be analysed
    // shows no length rather than the one of the song before.
    TMPEGData data;
    const std::string path = ResolveStoredSongPath(std::string(stored), D.Settings, D.AppFolder);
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
    const int row = ViewLibraryRow(D.Library, D.ViewRows, currentViewRow);
    if (row < 0 || row >= D.Library.Count())
        return;
    TakeNowPlaying(D.Library.Text(lcTitle, row), D.Library.Text(lcAuthor, row), D.Library.Text(lcPath, row));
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
        return;
    }
    // The line says at once that the song is paused, or plays again.
    if (FLineHeldTicks == 0)
        OnPositionTick();
}

void TPlayback::PlayOrPause(int currentViewRow)
{
    const int mode = HasDecoder() ? Player().PlayerMode() : esModeClosed;
    if (mode == esModePlaying || mode == esModePaused)
        PauseOrResume();
    else
        Play(currentViewRow);
}

void TPlayback::PreviousSong()
{
    if (!HasDecoder())
        return;
    TElPlayer& p = Player();
    const int mode = p.PlayerMode();
    if (mode != esModePlaying && mode != esModePaused)
        return;
    // Within the first seconds of a queue's song (past the first), the song
    // before; otherwise this song from its start.
    if (FContinuous == TContinuousPlay::Queue && FQueueIndex >= 2 && p.Position() - FSpan.StartMs < RestartAfterMs) {
        FQueueIndex -= 2;
        RequestNextSong();
        MoveOnIfRequested();
        return;
    }
    p.SetPosition(static_cast<std::int32_t>(FSpan.StartMs));
    Ui.PositionValue().SetValue(0);
    FListen.Seeked(0);
}

void TPlayback::Stop()
{
    // A playing song is stopped and made ready to play from its start. A
    // paused one is stopped and closed: with the panel gone nothing could
    // stop it, and the media keys would resume it. Without a decoder there
    // is nothing to stop, and the panel still folds away.
    if (HasDecoder())
        Player().QueueNext({}); // nothing follows once stopped
    const int mode = HasDecoder() ? Player().PlayerMode() : esModeClosed;
    if (mode == esModePlaying || mode == esModePaused) {
        TElPlayer& p = Player();
        FListen.Heard(p.Position());
        FinishListening(false);
        p.Stop();
        if (mode == esModePlaying)
            p.InitStream();
        else
            p.CloseInput();
        Ui.PositionValue().SetValue(0);
        Ui.SetPositionTickRunning(false);
        Ui.PositionValue().SetEnabled(false);
    }
    Ui.FoldPlayerPanel();
    Ui.HidePlayerPanel();
    FContinuous = TContinuousPlay::Off;
    FRunNext = FRunLast = -1;
    MarkPlayingRow(-1);
}

void TPlayback::RequestNextSong() { FAdvanceRequested = true; }

void TPlayback::NextSong()
{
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
    FollowTrackStart();
    const int32_t at = p.Position();
    FListen.Heard(at);
    if (FContinuous != TContinuousPlay::Off && p.CanQueueNext() && mode == esModePlaying &&
        p.StreamSize() - at <= JoinCheckFromMs)
        Ui.SetJoinCheckRunning(true);
    position.SetValue(static_cast<int>(std::max<int64_t>(0, at - FSpan.StartMs) / 1000));
    Ui.VolumeValue().SetValue((p.VolumeLeft() + p.VolumeRight()) / 2);
    if (FLineHeldTicks > 0) {
        --FLineHeldTicks;
        return;
    }
    ShowNowPlayingLine();
}

void TPlayback::ShowNowPlayingLine()
{
    const TSliderValue& position = Ui.PositionValue();
    const int percent = PositionPercent(position.Value(), position.Max());
    // The player's own flag: the module may take a moment to report the mode.
    Ui.SetNowPlaying(NowPlayingLine(FNowPlayingTitle, FNowPlayingDuration, percent) +
                     (Player().Paused() ? PausedMark : ""));
}

void TPlayback::OnJoinCheck()
{
    if (!HasDecoder() || Player().PlayerMode() != esModePlaying) {
        Ui.SetJoinCheckRunning(false);
        return;
    }
    if (!FollowJoin())
        return;
    // The new song is far from its end: the position tick starts the check
    // again near it. A skipped song's line, still held, stays.
    Ui.SetJoinCheckRunning(false);
    if (FLineHeldTicks == 0)
        ShowNowPlayingLine();
}

void TPlayback::EndOfSong()
{
    FinishListening(true);
    // A run of tracks ends at its last track's end, whether or not a tick
    // saw each track start (a fast output may play it between two ticks).
    if (FRunLast >= 0)
        FQueueIndex = std::max(FQueueIndex, FRunLast + 1);
    FRunNext = FRunLast = -1;
    TSliderValue& position = Ui.PositionValue();
    position.SetValue(0);
    Ui.SetPositionTickRunning(false);
    position.SetEnabled(false);
    MarkPlayingRow(-1);
    if (FContinuous == TContinuousPlay::Off) {
        Player().InitStream();
        return;
    }
    // The decoder's end is the song's end, wherever the thumb stands.
    FAdvanceRequested = true;
    // Where the module went on to the queued song and could not open it,
    // its input is gone and InitStream fails: that failure is the queued
    // song's, which the next tick starts on its own, and skips with its
    // reason. The song that ended has nothing to report.
    try {
        Player().InitStream();
    } catch (const TElSException&) {
    }
}

void TPlayback::OnPositionMoved()
{
    // Only the hand moving the thumb to the end asks for the next song. The
    // tick's whole seconds reach the length up to a second before the song's
    // last sample: the song ends when the decoder says so (EndOfSong).
    const TSliderValue& position = Ui.PositionValue();
    if (position.Tracking() && position.Value() >= position.Max() && FContinuous != TContinuousPlay::Off)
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
    FListen.Heard(p.Position());
    p.SetPosition(static_cast<std::int32_t>(position.Value() * 1000 + FSpan.StartMs));
    const int32_t at = p.Position();
    FListen.Seeked(at);
    position.SetValue(static_cast<int>(std::max<int64_t>(0, at - FSpan.StartMs) / 1000));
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
    FContinuous = TContinuousPlay::Queue;
    FAdvanceRequested = true;
}

void TPlayback::RequestRandomPlay()
{
    D.Queue.Clear();
    FRandomPick.Clear();
    FHasRandomPick = false;
    FContinuous = TContinuousPlay::Random;
    FAdvanceRequested = true;
}

void TPlayback::PlaySelection(int currentViewRow)
{
    RequestQueuePlay(currentViewRow);
    MoveOnIfRequested();
}

void TPlayback::PlayQueue(const TPlayQueue& songs, bool showQueue)
{
    D.Queue = songs;
    FQueueIndex = 0;
    FContinuous = TContinuousPlay::Queue;
    FAdvanceRequested = true;
    if (showQueue)
        ShowQueue(true);
    MoveOnIfRequested();
}

void TPlayback::PlayRandom()
{
    RequestRandomPlay();
    MoveOnIfRequested();
}

void TPlayback::StopContinuousPlay()
{
    FContinuous = TContinuousPlay::Off;
    Stop();
}

void TPlayback::MoveOnIfRequested()
{
    // A song that cannot be played asks again at once: the next one starts
    // in this tick.
    for (int step = 0; FAdvanceRequested && step < SkipsPerTick; ++step)
        MoveOn();
}

void TPlayback::MoveOn()
{
    FAdvanceRequested = false;
    if (FContinuous == TContinuousPlay::Queue) {
        const int i = FQueueIndex;
        // Another program gives no end of song: the next request ends it.
        if ((i > 0 && !BuiltInPlays()) || i >= D.Queue.Count()) {
            StopContinuousPlay();
            return;
        }
        TakeNowPlaying(D.Queue, i);
        const int started = FSongsStarted;
        // Moved on before the start: a tick under a box that the start
        // brings up goes on from the next song.
        FQueueIndex = i + 1;
        // The tracks of one album file in a row play as one stream.
        const int last = BuiltInPlays() ? RunEnd(i) : i;
        if (last > i) {
            FRunNext = i + 1;
            FRunLast = last;
            TSpan run = SpanOf(D.Queue.Id(i));
            run.EndMs = SpanOf(D.Queue.Id(last)).EndMs;
            PlayStoredPath(std::string(D.Queue.Text(lcPath, i)), D.Queue.Id(i), run);
        } else {
            PlaySong(D.Queue, i);
        }
        MarkPlayingRow(FSongsStarted != started ? i : -1);
        QueueFollowingSong();
        return;
    }
    if (FContinuous != TContinuousPlay::Random || !BuiltInPlays())
        return;
    // The song picked in advance (and named to the module) plays, unless
    // none is left to pick.
    if (!FHasRandomPick && (D.Queue.Count() == D.Library.Count() || !PickNextRandomSong())) {
        // No unplayed path is left (a path twice in the library, or the
        // library changed): every song has been played.
        StopContinuousPlay();
        return;
    }
    FHasRandomPick = false;
    const int last = TakeRandomPick();
    const int started = FSongsStarted;
    PlaySong(D.Queue, last);
    MarkPlayingRow(FSongsStarted != started ? last : -1);
    QueueFollowingSong();
}

bool TPlayback::PickNextRandomSong()
{
    const int r = PickRandomRow(D.Library, D.Queue, FRandom);
    FHasRandomPick = r >= 0;
    FRandomPick.Clear();
    if (FHasRandomPick)
        FRandomPick.AddLibrarySong(D.Library, r);
    return FHasRandomPick;
}

int TPlayback::TakeRandomPick()
{
    // The song picked joins the queue's end.
    const int last = D.Queue.Count();
    TCellText texts[LibraryFieldCount];
    FRandomPick.Texts().ReadRow(0, texts);
    D.Queue.Add(FRandomPick.Id(0), texts);
    TakeNowPlaying(D.Queue, last);
    return last;
}

void TPlayback::MarkPlayingRow(int queueRow)
{
    const bool changed = queueRow != D.Queue.Playing();
    D.Queue.SetPlaying(queueRow);
    if (!D.QueueShown)
        return;
    // Continuous play over: the rows shown stay, only the mark goes.
    if (FContinuous == TContinuousPlay::Off) {
        for (int r = 0; r < D.ViewRows.RowCount(); ++r)
            if (D.ViewRows.Cell(vcMark, r) == ViewMarkPlaying)
                D.ViewRows.SetMark(r, MarkNotSelected);
        Ui.ViewRowsChanged();
        return;
    }
    // Random play's new row shows even when the same row stays marked.
    if (changed || FContinuous == TContinuousPlay::Random)
        ShowQueue(true);
}

void TPlayback::QueueFollowingSong()
{
    TElPlayer& p = Player();
    if (!BuiltInPlays() || FContinuous == TContinuousPlay::Off || !p.CanQueueNext() || p.PlayerMode() != esModePlaying)
        return;
    FJoinsSeen = p.JoinCount();
    // Random play picks its next song now: the one named to the module is
    // the one that plays next, joined or not.
    std::string next;
    TSongId nextId{};
    if (FContinuous == TContinuousPlay::Random) {
        if (PickNextRandomSong()) {
            next = FRandomPick.Text(lcPath, 0);
            nextId = FRandomPick.Id(0);
        }
    } else {
        // After a run of tracks, the song that follows its last.
        const int place = std::max(FQueueIndex, FRunLast + 1);
        // A track of an album file starts at its own start, not where the
        // module would join it: the end of the song before starts it.
        const TSpan span = place < D.Queue.Count() ? SpanOf(D.Queue.Id(place)) : TSpan{};
        if (place < D.Queue.Count() && span.StartMs == 0 && span.EndMs == 0) {
            next = D.Queue.Text(lcPath, place);
            nextId = D.Queue.Id(place);
        }
    }
    if (next.empty())
        return;
    const std::string path = ResolveStoredSongPath(next, D.Settings, D.AppFolder);
    GiveLibraryGain(path, nextId);
    p.QueueNext(path);
}

bool TPlayback::FollowJoin()
{
    TElPlayer& p = Player();
    if (FContinuous == TContinuousPlay::Off || !p.CanQueueNext() || p.JoinCount() == FJoinsSeen)
        return false;
    // The module went on to the queued song: it is the song now, and the
    // player's input name says so.
    int row = FQueueIndex;
    if (FContinuous == TContinuousPlay::Random) {
        if (!FHasRandomPick)
            return false;
        FHasRandomPick = false;
        row = TakeRandomPick();
    } else {
        row = std::max(FQueueIndex, FRunLast + 1);
        TakeNowPlaying(D.Queue, row);
        FQueueIndex = row + 1;
    }
    FSpan = {};
    FRunNext = FRunLast = -1;
    p.SetInputName(ResolveStoredSongPath(std::string(D.Queue.Text(lcPath, row)), D.Settings, D.AppFolder));
    Ui.ShowSongCover(p.InputName());
    FinishListening(true);
    ++FSongsStarted;
    StartListening(D.Queue.Id(row));
    MarkPlayingRow(row);
    TSliderValue& position = Ui.PositionValue();
    position.SetValue(0);
    position.SetMax(p.StreamSize() / 1000);
    QueueFollowingSong();
    return true;
}

bool TPlayback::OpenPausedAt(int row, int positionMs)
{
    if (!BuiltInPlays() || !ListShown() || row < 0 || row >= D.Library.Count())
        return false;
    TElPlayer& p = Player();
    // Silent until paused: the moment between the start and the pause is
    // not heard.
    const std::uint16_t left = p.VolumeLeft(), right = p.VolumeRight();
    p.SetVolumeLeft(0);
    p.SetVolumeRight(0);
    try {
        TakeNowPlaying(D.Library.Text(lcTitle, row), D.Library.Text(lcAuthor, row), D.Library.Text(lcPath, row));
        StartSong(ResolveStoredSongPath(D.Library.Text(lcPath, row), D.Settings, D.AppFolder));
        p.Pause();
        p.SetPosition(positionMs);
    } catch (const TElSException&) {
        p.SetVolumeLeft(left);
        p.SetVolumeRight(right);
        if (p.PlayerMode() != esModeClosed)
            p.CloseInput();
        Ui.SetPositionTickRunning(false);
        Ui.FoldPlayerPanel();
        Ui.HidePlayerPanel();
        return false;
    }
    p.SetVolumeLeft(left);
    p.SetVolumeRight(right);
    StartListening(D.Library.IdAt(row));
    FListen.Seeked(positionMs);
    Ui.PositionValue().SetValue(positionMs / 1000);
    OnPositionTick();
    return true;
}

void TPlayback::StartListening(TSongId id)
{
    // Asked of the player once per song, not per tick: a song's start pays
    // for one call more.
    FListen.Start(id, HasDecoder() ? Player().StreamSize() : 0);
}

void TPlayback::FinishListening(bool reachedEnd)
{
    const TListenTracker::TResult heard = FListen.Finish(reachedEnd);
    if (CountListen(D.Library, heard.Song, heard.Outcome, UnixTimeNow()))
        Ui.LibraryLearned();
}

void TPlayback::ToggleQueueView()
{
    if (FContinuous != TContinuousPlay::Off || D.QueueShown)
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
    if (!BuiltInPlays())
        return;
    D.QueueShown = true;
    Ui.ShowQueuePanel(true, FContinuous == TContinuousPlay::Random ? Tr("Player", "Played songs")
                                                                   : Tr("Player", "Play list"));
    FillQueueView(D.Queue, D.ViewRows);
    Ui.ViewRowsChanged();
}

} // namespace zarlo
