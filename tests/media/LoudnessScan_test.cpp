// The background measuring of the library's songs: which albums it takes,
// what it gives back for measured, tagged and broken songs, and that a
// library that took its results has nothing left to measure.
#include "media/LoudnessScan.h"

#include "decoder/RunProgram.h"
#include "media/LoudnessMeter.h"
#include "media/TagWrite.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

using namespace zarlo;
using namespace zarlo::test;
using zarlo::dectest::RunProgram;

namespace {

// The path doubles as the title, so each song can be told apart. The tests pass a gain of 0 for a
// song that has not been measured yet.
TSong SongOf(const std::string& path, const std::string& author, const std::string& album,
             const std::string& albumArtist, double gain)
{
    TSong s;
    s.Title = path;
    s.Author = author;
    s.Path = path;
    s.Album = album;
    s.AlbumArtist = albumArtist;
    s.GainTrack = gain;
    return s;
}

// Keeps the order of the albums and of the songs in them, so one comparison checks both the
// grouping and the order.
std::vector<std::vector<std::string>> PathsOf(const std::vector<TLoudnessAlbum>& albums)
{
    std::vector<std::vector<std::string>> out;
    for (const TLoudnessAlbum& a : albums) {
        out.emplace_back();
        for (const TLoudnessSong& s : a)
            out.back().push_back(s.Path);
    }
    return out;
}

TEST(LoudnessScan, AnAlbumWithOneSongWithoutGainIsTakenWholeAndMeasuredAlbumsAreLeft)
{
    TLibrary lib;
    // An album is its album artist (else author) and album text; without an
    // album text, its folder.
    lib.Add(SongOf("/m/a/1.mp3", "X", "Red", "", -3));
    lib.Add(SongOf("/m/b/1.flac", "Y", "Blue", "", -2)); // all measured: left
    lib.Add(SongOf("/m/a/2.mp3", "X", "Red", "", 0));    // not measured: the whole of Red
    lib.Add(SongOf("/m/c/1.mp3", "P", "Red", "Q", 0));   // another artist's Red
    lib.Add(SongOf("/m/c/2.mp3", "R", "Red", "Q", -1));  // same album artist
    lib.Add(SongOf("/m/d/1.mp3", "A", "", "", 0));       // folder d
    // The mark counts as a gain already held, yet the song is still taken, because its neighbour
    // in folder d has 0 and an album goes as a whole.
    lib.Add(SongOf("/m/d/2.mp3", "B", "", "", MeasuredMark));
    lib.Add(SongOf("/m/e/1.mp3", "A", "", "", 0));       // folder e
    lib.Add(SongOf("/m/b/2.flac", "Y", "Blue", "", -2));
    // The function given here turns a library path into the path to open; the /root prefix makes
    // its effect visible in the result.
    const auto albums = AlbumsToMeasure(lib, [](const std::string& p) { return "/root" + p; });
    // Albums come in the order their first song was added: X's Red leads although its unmeasured
    // song was added third. Blue is absent because both its songs have a gain.
    const std::vector<std::vector<std::string>> expected = {
        {"/root/m/a/1.mp3", "/root/m/a/2.mp3"},
        {"/root/m/c/1.mp3", "/root/m/c/2.mp3"},
        {"/root/m/d/1.mp3", "/root/m/d/2.mp3"},
        {"/root/m/e/1.mp3"},
    };
    EXPECT_EQ(PathsOf(albums), expected);
    // The Id leads back to the library's row, which still holds the path without /root.
    EXPECT_EQ(std::string(lib.Text(lcPath, lib.IndexOf(albums[0][1].Id))), "/m/a/2.mp3");
}

// Polls until count results have come or 60 seconds have passed. After a timeout the list is
// shorter than count, so the caller has to check its size before indexing.
std::vector<TLoudnessResult> TakeAll(TLoudnessScanner& scanner, size_t count)
{
    std::vector<TLoudnessResult> out;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (out.size() < count && std::chrono::steady_clock::now() < until) {
        for (TLoudnessResult& r : scanner.Take(2)) // small batches, as the window takes them
            out.push_back(std::move(r));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return out;
}

TEST(LoudnessScan, MeasuresAlbumsInTheBackgroundTakesTagGainsAndMarksBrokenSongs)
{
    TTempDir dir;
    std::vector<std::string> flacs;
    for (int level : {-30, -20, -10}) {
        const std::string wav = dir.File("n" + std::to_string(-level) + ".wav");
        if (RunProgram({"sox", "-R", "-n", "-r", "44100", "-b", "16", "-c", "2", wav, "synth", "4", "pinknoise", "gain",
                        "-n", std::to_string(level + 10.5)}) != 0)
            GTEST_SKIP() << "sox is not installed";
        flacs.push_back(dir.File("n" + std::to_string(-level) + ".flac"));
        ASSERT_EQ(RunProgram({"flac", "-s", "-o", flacs.back(), wav}), 0);
    }
    // A copy of the quietest song, which would get about +12 dB if it were measured, so the -4.25
    // expected below can only come from the tag.
    const std::string tagged = dir.File("tagged.flac");
    ASSERT_EQ(RunProgram({"cp", flacs[0], tagged}), 0);
    ASSERT_EQ(RunProgram({"metaflac", "--set-tag=REPLAYGAIN_TRACK_GAIN=-4.25 dB",
                          "--set-tag=REPLAYGAIN_ALBUM_GAIN=-5.5 dB", tagged}),
              0);
    const std::string broken = dir.File("broken.mp3");
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the scanner opens it.
    std::ofstream(broken) << "not a song";

    TLibrary lib;
    std::vector<TSongId> ids;
    for (const std::string& f : flacs)
        ids.push_back(lib.Add(SongOf(f, "A", "Noise", "", 0)));
    lib.Add(SongOf(tagged, "B", "Tagged", "", 0));
    lib.Add(SongOf(broken, "C", "Broken", "", 0));

    TLoudnessScanner scanner;
    // Has to come before Give: otherwise the first album could start at once and the check for no
    // results would depend on timing.
    scanner.SetHeld(true); // an import runs: nothing starts
    scanner.Give(AlbumsToMeasure(lib, [](const std::string& p) { return p; }));
    scanner.Give(AlbumsToMeasure(lib, [](const std::string& p) { return p; })); // not taken twice
    // Three noise songs, the tagged one and the broken one; a second helping of the same albums
    // would make it 10.
    EXPECT_EQ(scanner.Remaining(), 5u);
    // Time enough for a wrongly started scan to show itself in Take.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(scanner.Take(10).empty());
    scanner.SetHeld(false);
    const std::vector<TLoudnessResult> results = TakeAll(scanner, 5);
    ASSERT_EQ(results.size(), 5u);
    EXPECT_EQ(scanner.Remaining(), 0u);

    // Results arrive in the order the albums were given, so the first three line up with flacs and
    // ids.
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(flacs[i]);
        EXPECT_TRUE(results[i].Measured);
        EXPECT_EQ(results[i].Id, ids[i]);
        const std::optional<TLoudness> alone = MeasureSong(flacs[i]);
        ASSERT_TRUE(alone);
        // The track gain must equal that of the song measured by itself, hence the tiny tolerance;
        // only the album gain depends on the other songs.
        EXPECT_NEAR(results[i].GainTrack, GainForLoudness(alone->IntegratedLufs), 1e-9);
        EXPECT_EQ(results[i].GainAlbum, results[0].GainAlbum) << "one album gain";
    }
    // The expected gains fit an aim of -18 LUFS: -18 - (-30) = 12 here and -18 - (-10) = -8 for
    // the loudest. The noise only comes near its level, so 1 dB is allowed.
    EXPECT_NEAR(results[0].GainTrack, 12, 1.0);
    EXPECT_NEAR(results[2].GainTrack, -8, 1.0);
    // The album's loudness lies between its quietest and loudest songs, so its gain lies between
    // theirs.
    EXPECT_GT(results[0].GainAlbum, results[2].GainTrack);
    EXPECT_LT(results[0].GainAlbum, results[0].GainTrack);

    // Measured is false for gains read from tags as well as for a song that failed; the gain
    // itself tells the two apart.
    EXPECT_FALSE(results[3].Measured);
    EXPECT_DOUBLE_EQ(results[3].GainTrack, -4.25);
    EXPECT_DOUBLE_EQ(results[3].GainAlbum, -5.5);
    EXPECT_FALSE(results[4].Measured);
    EXPECT_EQ(results[4].GainTrack, MeasuredMark);

    // The library keeps them: nothing is left to measure.
    for (const TLoudnessResult& r : results) {
        const int row = lib.IndexOf(r.Id);
        // Starts from a copy of the stored facts, so that only the two gains change.
        TSong s = *lib.FactsAt(row);
        s.GainTrack = r.GainTrack;
        s.GainAlbum = r.GainAlbum;
        lib.UpdateFacts(row, s);
    }
    // The broken song is alone in its album, so an empty list also shows that the mark keeps it
    // from being tried again.
    EXPECT_TRUE(AlbumsToMeasure(lib, [](const std::string& p) { return p; }).empty());
}

} // namespace

namespace {

TEST(LoudnessScan, GainsWrittenAsReplayGainTagsReadBackForMp3AndFlac)
{
    TTempDir dir;
    const std::string wav = dir.File("s.wav");
    if (RunProgram({"sox", "-n", "-r", "44100", "-b", "16", "-c", "2", wav, "synth", "1", "sine", "440"}) != 0)
        GTEST_SKIP() << "sox is not installed";
    const std::string mp3 = dir.File("s.mp3"), flac = dir.File("s.flac");
    ASSERT_EQ(RunProgram({"lame", "--quiet", wav, mp3}), 0);
    ASSERT_EQ(RunProgram({"flac", "-s", "-o", flac, wav}), 0);
    for (const std::string& f : {mp3, flac}) {
        SCOPED_TRACE(f);
        // Fresh from the encoders the files have no gain tags, so what is read later was put there
        // by WriteGains.
        EXPECT_FALSE(ReadGainTags(f));
        WriteGains(f, -6.5, 2.25, dir.Path());
        WriteGains(f, -7.126, 1.5, dir.Path()); // written again: replaced, not added
        const std::optional<TTagGains> g = ReadGainTags(f);
        ASSERT_TRUE(g);
        // Gains are kept to two decimals, so -7.126 reads back as -7.13. Values of -6.5 and 2.25
        // here would mean the first write had survived.
        EXPECT_DOUBLE_EQ(g->TrackDb, -7.13);
        EXPECT_DOUBLE_EQ(g->AlbumDb, 1.5);
    }
}

} // namespace
