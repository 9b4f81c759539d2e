// The fields beyond a song's texts as the library keeps them: every field
// comes back as it was given, through changes, copies and the store's
// compaction.
#include "library/Library.h"
#include "library/SongFacts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace zarlo;

namespace {

// The values depend only on i, so a test can call this again to get the expected song instead of
// storing it. Albums repeat every third i and genres every second, which gives many songs the same
// texts; one genre is also the beginning of the other.
TSong EveryField(int i)
{
    TSong s = SongOfTexts("t" + std::to_string(i), "a", "1:00", "n", "/m/" + std::to_string(i) + ".mp3", "F");
    s.Album = "Album " + std::to_string(i % 3);
    s.AlbumArtist = "Various";
    s.Genre = i % 2 ? "Jazz" : "Jazz fusion";
    s.Codec = "MPEG-1 Layer 3";
    s.Track = i;
    s.Disc = 2;
    s.Year = 1999;
    s.LengthMs = 215'432;
    s.Bitrate = 192;
    s.SampleRate = 44'100;
    s.Channels = 2;
    s.Bits = 16;
    // Larger than 32 bits can hold, so a narrowed size would show.
    s.FileSize = 5'123'456'789;
    s.FileMtime = 1'700'000'000;
    s.Added = 1'700'000'123;
    s.PlayCount = 7;
    s.LastPlayed = 1'700'009'999;
    s.Rating = 4;
    s.SkipCount = 3;
    s.GainTrack = -6.54;
    // The sum is slightly more than 0.3 as a double, so a store that kept gains only as hundredths
    // would return a different number.
    s.GainAlbum = 0.1 + 0.2; // no number of hundredths
    s.StartMs = 1000 * i;
    s.EndMs = 1000 * i + 500;
    // Unsigned, so the product wraps around for larger i instead of overflowing; the results use
    // all 64 bits.
    s.AudioHash = 0xF00DFACE12345678ull * static_cast<uint64_t>(i);
    s.AudioBytes = 4'000'000 + i;
    s.TagDigest = ~0ull - static_cast<uint64_t>(i);
    return s;
}

} // namespace

TEST(SongFacts, EveryFieldComesBackAsGiven)
{
    TSong extremes = SongOfTexts("x", "", "", "n", "/x.mp3");
    // The limits of each width, with negative values and gains far outside any real range, check
    // that no field is clamped or shortened on its way through the store.
    extremes.Track = std::numeric_limits<int32_t>::min();
    extremes.Year = std::numeric_limits<int32_t>::max();
    extremes.Rating = -1;
    extremes.FileSize = std::numeric_limits<int64_t>::max();
    extremes.LastPlayed = std::numeric_limits<int64_t>::min();
    extremes.GainTrack = 1e-300;
    extremes.GainAlbum = -1e300;
    extremes.AudioBytes = std::numeric_limits<int64_t>::min(); // beside the largest file size
    extremes.AudioHash = 1;
    TSong audioOnly = SongOfTexts("w", "", "", "n", "/w.mp3");
    audioOnly.AudioBytes = 77; // without a file size
    TSong one = SongOfTexts("y", "", "", "n", "/y.mp3");
    one.Codec = "FLAC"; // a single field
    TSong gains = SongOfTexts("z", "", "", "n", "/z.mp3");
    gains.GainTrack = -0.01;
    gains.GainAlbum = 12345.67;
    const std::vector<TSong> songs = {EveryField(1), EveryField(2), extremes, audioOnly, one, gains,
                                     SongOfTexts("p", "", "", "n", "")};
    TLibrary lib;
    for (const TSong& s : songs)
        lib.Add(s);
    for (size_t i = 0; i < songs.size(); ++i) {
        TSong expected = songs[i];
        // The library assigns the id, so it is copied into the expected song before the comparison
        // of whole songs. The blank entry stays at row 0 here, which puts songs[i] at row i + 1.
        expected.Id = lib.IdAt(static_cast<int>(i + 1));
        EXPECT_EQ(lib.SongAt(static_cast<int>(i + 1)), expected) << i;
        EXPECT_EQ(lib.HasFacts(static_cast<int>(i + 1)), !songs[i].HasNoFacts()) << i;
    }
    EXPECT_EQ(lib.FactsAt(5)->Codec, "FLAC");
    // The facts come without the song's own texts: the title "y" is in the library but not in this
    // result.
    EXPECT_EQ(lib.FactsAt(5)->Title, "");
    EXPECT_FALSE(lib.FactsAt(7).has_value());
}

TEST(SongFacts, ChangesCopiesAndCompactionKeepEverySongsOwnFields)
{
    // Many changes leave old records behind until the store copies the
    // ones in use together; a copy of the library outlives the original.
    auto lib = std::make_unique<TLibrary>();
    lib->Resize(200);
    for (int round = 0; round < 30; ++round)
        for (int r = 0; r < 200; ++r) {
            TSong s = EveryField(r + round);
            // In each round a fifth of the rows lose their facts, and other rows in the next
            // round, so rows keep switching between having a record and having none.
            if ((r + round) % 5 == 0)
                s = SongOfTexts("t", "", "", "n", ""); // no fields: none kept
            lib->UpdateFacts(r, s);
        }
    TLibrary copy = *lib;
    // Changes and then destroys the original after the copy was made. Row 0 of the copy must still
    // hold EveryField(29) from the last round, not EveryField(999).
    lib->UpdateFacts(0, EveryField(999));
    lib.reset();
    for (int r = 0; r < 200; ++r) {
        // 29 is the last round, so this repeats the condition of the final write: row 1 gives 30
        // and has no facts, row 0 gives 29 and has them.
        const bool none = (r + 29) % 5 == 0;
        ASSERT_EQ(copy.HasFacts(r), !none) << r;
        if (none)
            continue;
        TSong facts;
        ASSERT_TRUE(copy.ReadFacts(r, facts));
        TSong expected = EveryField(r + 29);
        // ReadFacts fills in only the facts, so the library texts that EveryField also sets are
        // cleared before comparing.
        for (int c = 0; c < LibraryFieldCount; ++c)
            expected.Text(c).clear();
        EXPECT_EQ(facts, expected) << r;
    }
    // The copy finds its shared texts on its own.
    copy.UpdateFacts(1, EveryField(7));
    EXPECT_EQ(copy.FactsAt(1)->Album, "Album 1");
    EXPECT_EQ(copy.FactsAt(1)->Genre, "Jazz");
}

TEST(SongFacts, APassOverSomeFieldsReadsThoseAsAWholeReadDoesAndLeavesTheRest)
{
    TLibrary lib;
    lib.Add(EveryField(3));
    // No texts, and just one field for each of the two partial reads: the album for one, the
    // rating for the other.
    TSong only = SongOfTexts("", "", "", "", "");
    only.Album = "Album x";
    only.Rating = 5;
    lib.Add(only);
    for (int r = 0; r < lib.Count(); ++r) {
        // Row 0 is the blank entry without facts, where the expected values are the defaults of an
        // empty song.
        const TSong want = lib.FactsAt(r).value_or(TSong());
        TSong texts, listening;
        texts.Track = listening.Track = 99; // not among the fields read: stays
        // No row has this rating. At row 0 it must become 0 although the read returns false, so a
        // TSong reused from row to row carries no rating over from the one before.
        listening.Rating = 3;
        listening.Album = "left";
        EXPECT_EQ(lib.ReadFactTexts(r, texts), lib.HasFacts(r)) << r;
        EXPECT_EQ(lib.ReadListeningFacts(r, listening), lib.HasFacts(r)) << r;
        EXPECT_EQ(texts.Album, want.Album) << r;
        EXPECT_EQ(texts.AlbumArtist, want.AlbumArtist) << r;
        EXPECT_EQ(texts.Genre, want.Genre) << r;
        EXPECT_EQ(texts.Codec, want.Codec) << r;
        EXPECT_EQ(texts.Track, 99) << r;
        EXPECT_EQ(listening.Added, want.Added) << r;
        EXPECT_EQ(listening.PlayCount, want.PlayCount) << r;
        EXPECT_EQ(listening.LastPlayed, want.LastPlayed) << r;
        EXPECT_EQ(listening.Rating, want.Rating) << r;
        EXPECT_EQ(listening.SkipCount, want.SkipCount) << r;
        EXPECT_EQ(listening.Album, "left") << r;
        EXPECT_EQ(listening.Track, 99) << r;
    }
}
