#include "media/ID3v1Tag.h"

#include "common/FileError.h"
#include "media/TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

using namespace zarlo;
using namespace zarlo::test;

namespace {

struct TTagFields {
    std::string title, artist, album, year, comment;
    unsigned char genre = 0;
};

// A 128-byte ID3v1 block; each field is copied as given (shorter ones are
// padded with zero bytes, so tests pass their own blanks).
TBytes TagBlock(const TTagFields& f)
{
    TBytes b(128, 0);
    std::memcpy(b.data(), "TAG", 3);
    auto put = [&](size_t at, const std::string& v, size_t size) {
        std::memcpy(b.data() + at, v.data(), std::min(v.size(), size));
    };
    put(3, f.title, 30);
    put(33, f.artist, 30);
    put(63, f.album, 30);
    put(93, f.year, 4);
    put(97, f.comment, 30);
    b[127] = f.genre;
    return b;
}

class ID3v1TagTest : public ::testing::Test {
protected:
    TTempDir Dir;
    TID3v1Tag Info;

    // A file of some audio-like bytes followed by the tag block.
    std::string TaggedFile(const TTagFields& f, const std::string& name = "song.mp3")
    {
        TBytes bytes(500, 0xAA);
        TBytes tag = TagBlock(f);
        bytes.insert(bytes.end(), tag.begin(), tag.end());
        std::string path = Dir.File(name);
        WriteBytes(path, bytes);
        return path;
    }
};

} // namespace

TEST_F(ID3v1TagTest, StartsEmptyWithGenreOther)
{
    EXPECT_EQ(Info.GenreID(), 12);
    EXPECT_EQ(Info.Genre(), "Other");
    EXPECT_FALSE(Info.Valid());
    EXPECT_TRUE(Info.Title().empty());
    EXPECT_TRUE(Info.Error().empty());
}

TEST_F(ID3v1TagTest, FieldsEndAtZeroAndLoseTrailingBlanks)
{
    struct Case {
        std::string raw, expected;
    } cases[] = {
        {"Song" + std::string(26, '\0'), "Song"},
        {"Abc" + std::string(27, ' '), "Abc"},
        {std::string(30, ' '), ""},
        {"  ab  ", "  ab"},
        {"ab  " + std::string(1, '\0') + "cd", "ab"}, // nothing after the zero
        {std::string(30, 'x'), std::string(30, 'x')}, // full width, no terminator
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        TTagFields f{c.raw, "Artist Name", "Album Name", "1999", "Comment text", 13};
        Info.Read(TaggedFile(f));
        EXPECT_TRUE(Info.Valid());
        EXPECT_EQ(Info.Title(), c.expected);
        // The other fields are each read from their own place.
        EXPECT_EQ(Info.Artist(), "Artist Name");
        EXPECT_EQ(Info.Album(), "Album Name");
        EXPECT_EQ(Info.Year(), "1999");
        EXPECT_EQ(Info.Comment(), "Comment text");
        EXPECT_EQ(Info.Genre(), "Pop");
    }
    EXPECT_TRUE(Info.Error().empty());
}

TEST_F(ID3v1TagTest, TrackNumberOfAnID3v11Tag)
{
    struct Case {
        std::string comment;
        int track;
    } cases[] = {
        {std::string("Short") + std::string(23, '\0') + '\0' + '\x07', 7}, // zero at 28, number at 29
        {std::string(30, 'c'), 0},                                     // a whole comment
        {std::string(28, 'c') + '\0' + '\0', 0},                        // no number
        {std::string(28, 'c') + 'x' + '\x05', 0},                        // no zero before the number
    };
    for (const Case& c : cases) {
        Info.Read(TaggedFile({"t", "a", "b", "2000", c.comment, 17}));
        EXPECT_EQ(Info.Track(), c.track) << c.comment.size();
    }
    Info.Read(Dir.File("none.mp3"));
    EXPECT_EQ(Info.Track(), 0);
}

TEST_F(ID3v1TagTest, GenreBytesNameWhatTheCommonNumberingNames)
{
    // Every tenth number and each edge of the common list: 0..79 the ID3v1
    // list, 80..191 the extended one (84 "Fast Fusion", so that 86 is
    // "Latin"); a byte past 191 is no genre and reads as 12.
    struct Case {
        unsigned char byte;
        int id;
        const char* name;
    } cases[] = {
        {0, 0, "Blues"},          {10, 10, "New Age"},       {12, 12, "Other"},
        {20, 20, "Alternative"},  {30, 30, "Fusion"},        {40, 40, "AlternRock"},
        {50, 50, "Darkwave"},     {60, 60, "Top 40"},        {70, 70, "Trailer"},
        {79, 79, "Hard Rock"},    {80, 80, "Folk"},          {83, 83, "Swing"},
        {84, 84, "Fast Fusion"},  {85, 85, "Bebob"},         {86, 86, "Latin"},
        {87, 87, "Revival"},      {90, 90, "Avantgarde"},    {100, 100, "Humour"},
        {110, 110, "Satire"},     {114, 114, "Samba"},       {115, 115, "Folklore"},
        {120, 120, "Duet"},       {125, 125, "Dance Hall"},  {126, 126, "Goa"},
        {130, 130, "Terror"},     {140, 140, "Contemporary Christian"},
        {147, 147, "Synthpop"},   {150, 150, "Baroque"},     {160, 160, "Electroclash"},
        {170, 170, "Leftfield"},  {180, 180, "Trop Rock"},   {190, 190, "Garage Rock"},
        {191, 191, "Psybient"},   {192, 12, "Other"},        {255, 12, "Other"},
    };
    EXPECT_EQ(Info.Genres().size(), 192u);
    for (const Case& c : cases) {
        TTagFields f{"t", "a", "b", "2000", "c", c.byte};
        Info.Read(TaggedFile(f));
        EXPECT_EQ(Info.GenreID(), c.id) << int(c.byte);
        EXPECT_EQ(Info.Genre(), c.name) << int(c.byte);
    }
}

TEST_F(ID3v1TagTest, NoTagAndMissingFile)
{
    Info.Read(TaggedFile({"Keep", "x", "y", "2001", "z", 1}));
    ASSERT_TRUE(Info.Valid());

    // 100 bytes: shorter than a tag. No exception, just the no-tag result.
    WriteBytes(Dir.File("short.mp3"), TBytes(100, 'T'));
    Info.Read(Dir.File("short.mp3"));
    EXPECT_FALSE(Info.Valid());
    EXPECT_EQ(Info.Error(), "Wrong file format or no ID3 Tag !");
    EXPECT_TRUE(Info.Title().empty());
    EXPECT_TRUE(Info.Year().empty());
    EXPECT_EQ(Info.GenreID(), 12);
    EXPECT_EQ(Info.Genre(), "Other");

    // Long enough, but the last block is not a tag.
    WriteBytes(Dir.File("plain.mp3"), TBytes(1000, 'X'));
    Info.Read(Dir.File("plain.mp3"));
    EXPECT_EQ(Info.Error(), "Wrong file format or no ID3 Tag !");

    Info.Read(Dir.File("missing.mp3"));
    EXPECT_FALSE(Info.Valid());
    EXPECT_EQ(Info.Error(), "File doesn\x60t exist !");
    Info.Read(Dir.Path()); // a folder does not count as a file
    EXPECT_EQ(Info.Error(), "File doesn`t exist !");

    // Success leaves the last failure's text.
    Info.Read(TaggedFile({"Back", "x", "y", "2001", "z", 1}));
    EXPECT_TRUE(Info.Valid());
    EXPECT_EQ(Info.Title(), "Back");
    EXPECT_EQ(Info.Error(), "File doesn`t exist !");
    EXPECT_EQ(Info.Filename(), Dir.File("song.mp3"));
}

TEST_F(ID3v1TagTest, ReadOnlyFileKeepsItsMode)
{
    std::string path = TaggedFile({"RO", "x", "y", "2001", "z", 1});
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    Info.Read(path);
    EXPECT_EQ(Info.Title(), "RO");
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
}

TEST_F(ID3v1TagTest, UnreadableFileThrowsAndKeepsProperties)
{
    std::string good = TaggedFile({"Before", "Art", "Alb", "1990", "Com", 17}, "good.mp3");
    std::string locked = TaggedFile({"After", "x", "y", "2001", "z", 1}, "locked.mp3");
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    int status = RunAsOtherUser([&] {
        TID3v1Tag info;
        info.Read(Dir.File("nothing-here.mp3")); // sets an error text
        info.Read(good);
        try {
            info.Read(locked);
            return 1;
        } catch (const TFileError& e) {
            if (e.ErrorCode() != EACCES || std::string(e.what()) != std::strerror(EACCES))
                return 2;
        }
        bool same = info.Valid() && info.Title() == "Before" && info.Artist() == "Art" && info.Album() == "Alb" &&
                    info.Year() == "1990" && info.Comment() == "Com" && info.GenreID() == 17 &&
                    info.Genre() == "Rock" && info.Error() == "File doesn`t exist !";
        if (!same)
            return 3;
        // After a read that found no tag, Valid stays false as well.
        info.Read(Dir.File("nothing-here.mp3"));
        try {
            info.Read(locked);
            return 4;
        } catch (const TFileError&) {
        }
        return !info.Valid() && info.Title().empty() && info.Error() == "File doesn`t exist !" ? 0 : 5;
    });
    EXPECT_EQ(status, 0);
}

TEST(ID3v1TagFixtures, TagsWrittenByTheEncoder)
{
    TID3v1Tag info;
    info.Read(MediaFixture("m1-l3-cbr96-js-info-v1.mp3"));
    EXPECT_TRUE(info.Valid());
    EXPECT_EQ(info.Title(), "Short Song");
    EXPECT_EQ(info.Artist(), "Some Artist");
    EXPECT_EQ(info.Album(), "An Album");
    EXPECT_EQ(info.Year(), "1999");
    EXPECT_EQ(info.Comment(), "A comment");
    EXPECT_EQ(info.Genre(), "Rock");

    // The encoder writes the ID3v1 copy in Latin-1: the bytes come as they are.
    info.Read(MediaFixture("id3v2-utf16-m1-cbr128.mp3"));
    EXPECT_TRUE(info.Valid());
    EXPECT_EQ(info.Title(),
              "Gr\xFC\xDF"
              "e");
    EXPECT_EQ(info.Genre(), "Pop");

    info.Read(MediaFixture("m1-l3-cbr128-js.mp3"));
    EXPECT_FALSE(info.Valid());
    EXPECT_EQ(info.Error(), "Wrong file format or no ID3 Tag !");
}
