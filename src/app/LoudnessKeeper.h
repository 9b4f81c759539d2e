// Keeps the library's loudness gains: gives the background measuring
// (media/LoudnessScan.h) the albums that hold songs without a gain whenever
// the library changed, even loudness is on and no import runs, and takes its results on the
// user-interface thread in small batches, as the songs' gain_track and
// gain_album (and, with WRITETAGS, as the files' ReplayGain tags).
#pragma once

#include "media/LoudnessScan.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>

namespace zarlo {

struct TAppState;

class TLoudnessKeeper : public QObject {
public:
    TLoudnessKeeper(TAppState& state, QObject* parent);

    // Something else runs (an import): nothing new is measured meanwhile.
    std::function<bool()> Busy;
    // The library learned gains that only a save keeps.
    std::function<void()> Learned;
    // The count of songs still to measure changed.
    std::function<void(size_t)> RemainingChanged;

    size_t Remaining() const { return FScanner.Remaining(); }
    // One turn: what the timer does (public for tests).
    void Tick();

private:
    void GiveAlbums();
    void KeepResults();

    TAppState& S;
    TLoudnessScanner FScanner;
    QTimer FTimer;
    std::uint64_t FSeenVersion = 0; // the library's version given or kept last
    size_t FShownRemaining = SIZE_MAX;
};

} // namespace zarlo
