/*
 * Judges a listen by the milliseconds heard and writes the verdict into the library's counts.
 * TListenTracker is started with a song, fed positions and seeks, then finished; the result holds
 * the identity and outcome that CountListen takes.
 */
#include "player/ListeningCounts.h"

#include <algorithm>
#include <chrono>

namespace zarlo {

TListenOutcome ListenOutcome(int64_t heardMs, int64_t lengthMs) noexcept
{
    // Odd lengths round up. A song of 200000 ms is played from 100000 on, skipped below 30000 and
    // neither in between; one of 40000 ms goes straight from skipped to played at 20000.
    const int64_t half = lengthMs > 0 ? (lengthMs + 1) / 2 : PlayedAfterMs;
    if (heardMs >= std::min(half, PlayedAfterMs))
        return TListenOutcome::Played;
    if (heardMs < std::min(half, SkippedBeforeMs))
        return TListenOutcome::Skipped;
    return TListenOutcome::Neither;
}

bool CountListen(TLibrary& library, TSongId id, TListenOutcome outcome, int64_t now)
{
    if (outcome == TListenOutcome::Neither || id == NoSongId)
        return false;
    const int index = library.IndexOf(id);
    if (index < 0)
        return false;
    TSong facts = library.FactsAt(index).value_or(TSong());
    if (outcome == TListenOutcome::Played) {
        ++facts.PlayCount;
        facts.LastPlayed = now;
    } else {
        ++facts.SkipCount;
    }
    library.UpdateFacts(index, facts);
    return true;
}

void TListenTracker::Start(TSongId id, int64_t lengthMs) noexcept
{
    FSong = id;
    FLength = std::max<int64_t>(lengthMs, 0);
    FLast = 0;
    FHeard = 0;
}

void TListenTracker::Heard(int64_t positionMs) noexcept
{
    if (FSong == NoSongId || positionMs < 0)
        return;
    const int64_t step = positionMs - FLast;
    if (step > 0 && step <= MaxStepMs)
        FHeard += step;
    // Moves even when the step was too long or went back, so the next step is measured from the
    // new place.
    FLast = positionMs;
}

void TListenTracker::Seeked(int64_t positionMs) noexcept { FLast = std::max<int64_t>(positionMs, 0); }

TListenTracker::TResult TListenTracker::Finish(bool reachedEnd) noexcept
{
    if (FSong == NoSongId)
        return {};
    if (reachedEnd && FLength > FLast && FLength - FLast <= MaxStepMs)
        FHeard += FLength - FLast;
    const TResult result{FSong, ListenOutcome(FHeard, FLength)};
    // A second Finish without a new Start finds no song and cannot count the same listen again.
    FSong = NoSongId;
    return result;
}

int64_t UnixTimeNow() noexcept
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace zarlo
