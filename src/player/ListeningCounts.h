// What listening teaches the library: whether a song was played or skipped,
// from how much of it was heard, and the counts that follow. Plain C++; the
// user-interface thread only (it changes the library).
//
// Only the built-in player counts: another program gives no end of song and
// no position.
#pragma once

#include "library/Library.h"

#include <cstdint>

namespace zarlo {

enum class TListenOutcome { Played, Skipped, Neither };

// A song counts as played when at least half of it or PlayedAfterMs was
// heard, and as skipped when it was left before half of it and before
// SkippedBeforeMs; between the two it counts as neither. A song of no known
// length counts as played after PlayedAfterMs only.
inline constexpr int64_t PlayedAfterMs = 4 * 60 * 1000;
inline constexpr int64_t SkippedBeforeMs = 30 * 1000;
TListenOutcome ListenOutcome(int64_t heardMs, int64_t lengthMs) noexcept;

// Applies an outcome to the song of that identity: a play raises its play
// count and sets its last play to now (seconds since 1970, UTC), a skip
// raises its skip count. False when the song is not in the library (it left
// while it played, or came from a playlist) or the outcome is Neither.
bool CountListen(TLibrary& library, TSongId id, TListenOutcome outcome, int64_t now);

// Follows how much of one song is heard, from the positions the player
// reports while it plays: each step forward of at most MaxStepMs is heard;
// a longer step, or one back, is a seek and adds nothing.
class TListenTracker {
public:
    static constexpr int64_t MaxStepMs = 3000;

    // A new song starts at position 0; any song before is forgotten.
    void Start(TSongId id, int64_t lengthMs) noexcept;
    // The player's position now, in milliseconds (a negative one is ignored).
    void Heard(int64_t positionMs) noexcept;
    // The position was set by the hand (a seek) or back to the start.
    void Seeked(int64_t positionMs) noexcept;
    // The song is over: ran to its end (reachedEnd: what was left after the
    // last position heard counts too), or was left. Returns the song and what
    // the listening amounts to, and follows no song afterwards; a tracker
    // that follows none gives NoSongId and Neither.
    struct TResult {
        TSongId Song = NoSongId;
        TListenOutcome Outcome = TListenOutcome::Neither;
    };
    TResult Finish(bool reachedEnd) noexcept;

    TSongId Song() const noexcept { return FSong; }
    int64_t HeardMs() const noexcept { return FHeard; }

private:
    TSongId FSong = NoSongId;
    int64_t FLength = 0, FLast = 0, FHeard = 0;
};

// Seconds since 1970 (UTC), now.
int64_t UnixTimeNow() noexcept;

} // namespace zarlo
