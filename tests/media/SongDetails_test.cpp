// The song details shown while the pointer rests on a song's icon: four lines
// from the analysis of the song's MPEG stream.
#include "media/SongDetails.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace zarlo;
using zarlo::test::TTempDir;

TEST(SongDetails, FourLinesFromTheAnalysisOrNoneForAMissingFile)
{
    TTempDir dir;
    // A 128 kbit/s, 44100 Hz, joint-stereo MPEG-1 frame header at the start
    // of a 3,920,000-byte file: 245 seconds.
    const std::string song = dir.File("song.mp3");
    {
        std::ofstream(song, std::ios::binary) << std::string("\xFF\xFB\x90\x64", 4);
    }
    std::filesystem::resize_file(song, 3920000);
    EXPECT_EQ(SongDetailsLines(song), (std::vector<std::string>{"Version : 1.0", "Duration : 4 min 5 sec",
                                                                "Sample rate : 44100 Hz", "Mode : Joint-Stereo"}));

    // The real encoder's file: 1.2 s of MPEG-2 at 22050 Hz.
    const auto real = SongDetailsLines(std::string(ZARLO_TEST_DATA) + "/media/m2-l3-cbr64-js-22k.mp3");
    ASSERT_TRUE(real);
    EXPECT_EQ((*real)[0], "Version : 2.0");
    EXPECT_EQ((*real)[2], "Sample rate : 22050 Hz");
    EXPECT_EQ((*real)[3], "Mode : Joint-Stereo");

    const std::vector<std::string> zero = {"Version : Unknown", "Duration : 0 min 0 sec", "Sample rate : 0 Hz",
                                           "Mode : Stereo"};
    const std::string tiny = dir.File("tiny.mp3");
    std::ofstream(tiny, std::ios::binary) << "abc";
    EXPECT_EQ(SongDetailsLines(tiny), zero);
    // A file that exists but cannot be opened (mode 000, read as another
    // user than root).
    const std::string locked = dir.File("locked.mp3");
    std::filesystem::copy_file(std::string(ZARLO_TEST_DATA) + "/media/m1-l3-cbr128-js.mp3", locked);
    ::chmod(locked.c_str(), 0);
    const int seen = zarlo::test::RunAsOtherUser([&] { return SongDetailsLines(locked) == zero ? 0 : 1; });
    if (seen != zarlo::test::CannotSwitchUser) {
        EXPECT_EQ(seen, 0);
    }

    EXPECT_EQ(SongDetailsLines(dir.File("missing.mp3")), std::nullopt);
    const std::string noise = dir.File("noise.mp3");
    std::ofstream(noise, std::ios::binary) << std::string(4000, 'x');
    EXPECT_EQ(SongDetailsLines(noise), std::nullopt);
}

TEST(SongDetails, TagLinesNameWhatIsKnownOnly)
{
    const auto song = [](std::string album, std::string albumArtist, int track, int disc, int year) {
        TSong s;
        s.Album = std::move(album);
        s.AlbumArtist = std::move(albumArtist);
        s.Track = track;
        s.Disc = disc;
        s.Year = year;
        return s;
    };
    const std::pair<TSong, std::vector<std::string>> cases[] = {
        {song("Nevermind", "", 3, 0, 1991), {"Album : Nevermind", "Track : 3", "Year : 1991"}},
        {song("Hits", "Various", 12, 2, 0), {"Album : Hits", "Album artist : Various", "Track : 12, disc 2"}},
        {song("", "", 0, 2, 0), {"Disc : 2"}},
        {TSong(), {}},
    };
    for (const auto& [facts, lines] : cases)
        EXPECT_EQ(SongTagLines(facts), lines);
}
