// Ratings in POPM frames and Vorbis comments: the scales, and a rating
// written into an MP3 and a FLAC file, read back by the import.
#include "media/RatingTags.h"

#include "decoder/RunProgram.h"
#include "media/Import.h"
#include "media/TestFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace zarlo;
using namespace zarlo::test;
using zarlo::dectest::RunProgram;

namespace {

// Checks the three scales as plain functions, without a file. POPM is a byte from 0 to 255,
// FMPS_RATING a fraction of 1, and RATING either stars or a percentage.
TEST(RatingTags, ScalesOfPopmFmpsAndRating)
{
    // Pairs of byte and stars. 100 and 230 lie between the bytes written for whole stars and read
    // as 3 and 5, so other programs' values are mapped to a near star count.
    const int popm[][2] = {{0, 0}, {1, 1}, {31, 1}, {64, 2}, {128, 3}, {196, 4}, {255, 5}, {100, 3}, {230, 5}};
    for (const auto& c : popm)
        EXPECT_EQ(StarsOfPopmByte(c[0]), c[1]) << c[0];
    for (int stars = 0; stars <= 5; ++stars)
        EXPECT_EQ(StarsOfPopmByte(PopmByteOfStars(stars)), stars);
    // The same text means different things in the two fields: "1.0" is five stars as FMPS and one
    // star as RATING. A RATING of 4 is taken as stars and 80 as a percentage, 80 / 20 = 4. Values
    // past the scale, such as 101, give 0, the same as no rating.
    const struct {
        const char* Text;
        int Fmps, Rating;
    } texts[] = {
        {"0.6", 3, 0}, {"1.0", 5, 1}, {"0", 0, 0}, {"4", 0, 4}, {"80", 0, 4}, {"100", 0, 5},
        {"1.5", 0, 0}, {"x", 0, 0},   {"", 0, 0},  {" 0.8 ", 4, 0}, {"101", 0, 0},
    };
    for (const auto& c : texts) {
        EXPECT_EQ(StarsOfFmpsRating(c.Text), c.Fmps) << c.Text;
        EXPECT_EQ(StarsOfRatingField(c.Text), c.Rating) << c.Text;
    }
}

TEST(RatingTags, AnMp3GetsAPopmFrameOnTheCommonScaleAndTheImportReadsIt)
{
    TTempDir dir;
    const std::string mp3 = dir.File("song.mp3");
    std::filesystem::copy_file(MediaFixture("m1-l3-cbr96-js-info-v1.mp3"), mp3);
    // The fixture starts unrated, so the 4 read further down can come only from the write.
    EXPECT_EQ(SongFromFile(mp3, {}).Song.Rating, 0);
    ASSERT_TRUE(WriteRatingTag(mp3, 4));
    // The frame's bytes: "POPM", size, flags, an empty e-mail, the rating byte.
    const std::string bytes = ReadBytes<std::string>(mp3);
    const size_t at = bytes.find("POPM");
    ASSERT_NE(at, std::string::npos);
    // An ID3v2 frame header takes 10 bytes: 4 for the id, 4 for the size, 2 for flags. Offset 10
    // is therefore the zero that ends the empty e-mail, and offset 11 the rating.
    EXPECT_EQ(static_cast<unsigned char>(bytes[at + 10]), 0);
    EXPECT_EQ(static_cast<unsigned char>(bytes[at + 11]), 196);
    const TSong song = SongFromFile(mp3, {}).Song;
    EXPECT_EQ(song.Rating, 4);
    EXPECT_EQ(song.Title, "Short Song") << "the ID3v1 tag stays";
    // Zero stars takes the frame out instead of storing a zero byte, which the search for "POPM"
    // below confirms.
    ASSERT_TRUE(WriteRatingTag(mp3, 0));
    EXPECT_EQ(ReadRatingTag(mp3), 0);
    EXPECT_EQ(ReadBytes<std::string>(mp3).find("POPM"), std::string::npos);
}

TEST(RatingTags, AFlacFileGetsFmpsRatingAndRatingAndTheImportReadsThem)
{
    TTempDir dir;
    const std::string wav = dir.File("s.wav"), flac = dir.File("s.flac"), tags = dir.File("tags.txt");
    if (RunProgram({"sox", "-n", "-r", "44100", "-b", "16", "-c", "2", wav, "synth", "1", "sine", "440"}) != 0 ||
        RunProgram({"flac", "-s", "-T", "TITLE=T", "-T", "FMPS_RATING=0.6", "-o", flac, wav}) != 0)
        GTEST_SKIP() << "sox or flac is not installed";
    EXPECT_EQ(SongFromFile(flac, {}).Song.Rating, 3);
    ASSERT_TRUE(WriteRatingTag(flac, 5));
    ASSERT_EQ(RunProgram({"metaflac", "--export-tags-to=" + tags, flac}), 0);
    const std::string comments = ReadBytes<std::string>(tags);
    EXPECT_NE(comments.find("FMPS_RATING=1.0\n"), std::string::npos) << comments;
    // The FMPS line cannot satisfy this search, as its value is written 1.0 and not 100.
    EXPECT_NE(comments.find("RATING=100\n"), std::string::npos) << comments;
    EXPECT_NE(comments.find("TITLE=T\n"), std::string::npos) << comments;
    EXPECT_EQ(SongFromFile(flac, {}).Song.Rating, 5);
    // Only RATING, as some taggers write it on a scale of 100.
    ASSERT_EQ(RunProgram({"metaflac", "--remove-tag=FMPS_RATING", "--remove-tag=RATING", flac}), 0);
    // With both fields removed first, the reader has to fall back on RATING: 40 / 20 = 2 stars.
    ASSERT_EQ(RunProgram({"metaflac", "--set-tag=RATING=40", flac}), 0);
    EXPECT_EQ(ReadRatingTag(flac), 2);
}

} // namespace
