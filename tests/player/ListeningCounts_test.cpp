// Played or skipped from what was heard, and the counts a song gets.
#include <gtest/gtest.h>

#include "player/ListeningCounts.h"

namespace zarlo {
namespace {

TEST(ListeningCounts, OutcomeFollowsHalfFourMinutesAndThirtySeconds)
{
    struct TCase {
        int64_t Heard, Length;
        TListenOutcome Outcome;
    };
    // Half the length or four minutes, whichever comes first, makes a play: an hour's half is
    // 1800000 ms, so 240000 decides there. With length 0 the half rule must not apply, or nothing
    // heard would count as played.
    const TCase cases[] = {
        {10000, 10000, TListenOutcome::Played},   // through
        {5000, 10000, TListenOutcome::Played},    // half
        {4999, 10000, TListenOutcome::Skipped},   // before half and 30 s
        {3000, 10000, TListenOutcome::Skipped},
        {240000, 3600000, TListenOutcome::Played}, // four minutes of an hour
        {239999, 3600000, TListenOutcome::Neither},
        {29999, 3600000, TListenOutcome::Skipped},
        {30000, 3600000, TListenOutcome::Neither}, // past 30 s, before half
        {0, 0, TListenOutcome::Skipped},          // length unknown
        {240000, 0, TListenOutcome::Played},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ListenOutcome(c.Heard, c.Length), c.Outcome) << c.Heard << " of " << c.Length;
}

TEST(ListeningCounts, ASeekAddsNothingHeardAndTheEndAddsItsLastPart)
{
    TListenTracker t;
    t.Start(7, 100000);
    // Twenty steps of 500 ms add up to 10000 ms heard.
    for (int ms = 500; ms <= 10000; ms += 500)
        t.Heard(ms);
    t.Heard(90000); // dragged near the end
    // The jump from 10000 to 90000 added nothing, and the seek sets the new starting point, so the
    // next position adds just 500: 10500 in all.
    t.Seeked(95000);
    t.Heard(95500);
    EXPECT_EQ(t.HeardMs(), 10500);
    const auto r = t.Finish(true); // 4.5 s left is more than a tick: a jump
    EXPECT_EQ(r.Song, 7u);
    // 10500 ms is below both 30 s and half of the 100 s, hence a skip although the end was
    // reported.
    EXPECT_EQ(r.Outcome, TListenOutcome::Skipped);
    EXPECT_EQ(t.Finish(true).Song, NoSongId) << "a song counts once";

    t.Start(8, 10000);
    for (int ms = 500; ms <= 9500; ms += 500)
        t.Heard(ms);
    // Here only 500 ms were left, so the end adds them: 9500 + 500 is the whole length, still
    // readable after Finish.
    EXPECT_EQ(t.Finish(true).Outcome, TListenOutcome::Played);
    EXPECT_EQ(t.HeardMs(), 10000);
}

TEST(ListeningCounts, APlayRaisesTheCountAndSetsTheTimeASkipRaisesTheSkips)
{
    TLibrary lib;
    TSong s;
    s.Title = "A";
    s.Path = "/m/a.mp3";
    s.Rating = 3;
    const TSongId a = lib.Add(s);
    EXPECT_TRUE(CountListen(lib, a, TListenOutcome::Played, 1700000000));
    EXPECT_TRUE(CountListen(lib, a, TListenOutcome::Played, 1700000100));
    // The skip comes later than both plays, yet LastPlayed must stay at the second play's time.
    EXPECT_TRUE(CountListen(lib, a, TListenOutcome::Skipped, 1700000200));
    // False tells that no song was changed, either because the outcome counts for nothing or
    // because the id is unknown.
    EXPECT_FALSE(CountListen(lib, a, TListenOutcome::Neither, 1700000300));
    EXPECT_FALSE(CountListen(lib, a + 1000, TListenOutcome::Played, 1700000300)) << "no such song";
    const TSong got = lib.SongAt(lib.IndexOf(a));
    EXPECT_EQ(got.PlayCount, 2);
    EXPECT_EQ(got.LastPlayed, 1700000100);
    EXPECT_EQ(got.SkipCount, 1);
    EXPECT_EQ(got.Rating, 3) << "the other fields stay";
    EXPECT_EQ(got.Title, "A");
}

} // namespace
} // namespace zarlo
