#include "app/LoudnessKeeper.h"

#include "app/AppState.h"
#include "common/FileError.h"
#include "library/SongLocation.h"
#include "media/SongTagWrite.h"
#include "media/TagWrite.h"

namespace zarlo {

namespace {

// Results kept per turn: a few milliseconds of the user-interface thread.
constexpr size_t BatchSize = 32;
constexpr int TickMs = 500;

} // namespace

TLoudnessKeeper::TLoudnessKeeper(TAppState& state, QObject* parent) : QObject(parent), S(state)
{
    FTimer.setInterval(TickMs);
    connect(&FTimer, &QTimer::timeout, this, [this] { Tick(); });
    FTimer.start();
}

void TLoudnessKeeper::Tick()
{
    // Measuring runs while even loudness is on (Track or Album), and waits
    // while something else runs.
    const bool on = S.Settings.ReplayGain != TSettings::ReplayGainOff;
    const bool busy = !on || (Busy && Busy());
    FScanner.SetHeld(busy);
    if (!busy && S.Library.Version() != FSeenVersion)
        GiveAlbums();
    KeepResults();
    const size_t remaining = FScanner.Remaining();
    if (remaining != FShownRemaining && RemainingChanged) {
        FShownRemaining = remaining;
        RemainingChanged(remaining);
    }
}

void TLoudnessKeeper::GiveAlbums()
{
    FSeenVersion = S.Library.Version();
    FScanner.Give(AlbumsToMeasure(S.Library, [this](const std::string& stored) {
        return LocateSongFile(stored, S.Settings.AbsPath, S.Settings.AltDrive, S.AppFolder);
    }));
}

void TLoudnessKeeper::KeepResults()
{
    const std::vector<TLoudnessResult> results = FScanner.Take(BatchSize);
    if (results.empty())
        return;
    // The library's version before these changes: one that was given
    // already is not looked at again for them alone.
    const bool seen = S.Library.Version() == FSeenVersion;
    bool kept = false;
    for (const TLoudnessResult& r : results) {
        const int index = S.Library.IndexOf(r.Id);
        if (index < 0)
            continue; // deleted meanwhile, or another library
        TSong song = S.Library.SongAt(index);
        if (LocateSongFile(song.Path, S.Settings.AbsPath, S.Settings.AltDrive, S.AppFolder) != r.Path)
            continue; // moved meanwhile: measured again where it is
        song.GainTrack = r.GainTrack;
        song.GainAlbum = r.GainAlbum;
        if (S.Settings.WriteTags && r.Measured) {
            if (const std::optional<TFileState> now =
                    WriteGainsWherePossible(r.Path, r.GainTrack, r.GainAlbum, TagJournalFolder(S.SettingsFile()))) {
                song.FileSize = now->Size;
                song.FileMtime = now->MtimeNs / 1000000000;
            }
        }
        S.Library.UpdateFacts(index, song);
        kept = true;
    }
    if (seen)
        FSeenVersion = S.Library.Version();
    if (kept && S.LibraryFormat == TLibraryFormat::Database) {
        S.Learned = true; // only a .zdb keeps gains
        if (Learned)
            Learned();
    }
}

} // namespace zarlo
