// Finding a song's cover: the embedded picture of each kind of song file
// (made here with the formats' own tools and TagLib), else a picture file
// beside the song in the documented order of names and extensions; and
// the picture files stored under the digest of their bytes.
#include "common/FileReader.h"
#include "decoder/RunProgram.h"
#include "media/CoverArt.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>

#include <taglib/attachedpictureframe.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

using namespace zarlo;
using zarlo::dectest::RunProgram;
using zarlo::test::TEnvVar;
using zarlo::test::TTempDir;

namespace {

// Tests the search for a song's cover and the store that keeps covers. The fixture makes a short
// tone and three one-colour pictures, and skips its tests when sox or ffmpeg is missing. Its tests
// build songs or folders of pictures and compare what FindCover returns with the expected bytes;
// the helpers here add pictures through TagLib where a tool writes none. The cache tests need no
// tools and check names and paths from made-up bytes and environment variables.
TagLib::ByteVector Vector(const std::string& bytes)
{
    return TagLib::ByteVector(bytes.data(), static_cast<unsigned>(bytes.size()));
}

// ID3v2 APIC frames in the order given, each of a type.
void AddApicFrames(TagLib::ID3v2::Tag* tag, const std::vector<std::pair<int, std::string>>& pictures)
{
    for (const auto& [type, bytes] : pictures) {
        auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
        frame->setType(static_cast<TagLib::ID3v2::AttachedPictureFrame::Type>(type));
        frame->setMimeType("image/png");
        frame->setPicture(Vector(bytes));
        // The tag owns the frame from here on and deletes it, so this function does not.
        tag->addFrame(frame);
    }
}

// Wav is a path, while Front, Back and Other hold file contents to compare results with; Pic gives
// a picture's path to tools that want a file. The pictures stay in Dir, and front.png is itself a
// name the search accepts, which matters to songs put directly there.
class CoverArt : public ::testing::Test {
protected:
    TTempDir Dir;
    std::string Wav, Front, Back, Other; // the pictures' bytes

    void SetUp() override
    {
        Wav = Dir.File("signal.wav");
        // A skip in SetUp also keeps the test's body from running, so no test sees empty pictures.
        if (RunProgram({"sox", "-n", "-r", "44100", "-b", "16", "-c", "2", Wav, "synth", "0.5", "sine", "440"}) != 0)
            GTEST_SKIP() << "sox is not installed";
        // Three small real pictures of different colours and kinds.
        const std::pair<const char*, const char*> pictures[] = {
            {"red", "front.png"}, {"blue", "back.jpg"}, {"green", "other.png"}};
        for (const auto& [colour, name] : pictures)
            if (RunProgram({"ffmpeg", "-v", "quiet", "-f", "lavfi", "-i", std::string("color=c=") + colour + ":s=8x8",
                            "-frames:v", "1", Dir.File(name)}) != 0)
                GTEST_SKIP() << "ffmpeg is not installed";
        Front = ReadWholeFile(Dir.File("front.png"));
        Back = ReadWholeFile(Dir.File("back.jpg"));
        Other = ReadWholeFile(Dir.File("other.png"));
    }

    std::string Pic(const std::string& name) const { return Dir.File(name); }
};

// The cases leave room for wrong answers: a file named "front-second." holds another picture
// first, so taking the first one found would fail, and a cover.jpg with the bytes of Other lies
// beside all the songs. Only none.flac is expected to fall back to it.
TEST_F(CoverArt, EachKindsEmbeddedPictureIsFoundFrontCoverFirst)
{
    // A folder of their own keeps the fixture's front.png from lying beside the songs. The name
    // ends in a slash because file names are appended to it directly.
    const std::string songs = Dir.File("songs/");
    std::filesystem::create_directory(songs);
    struct Case {
        std::string name;
        std::vector<std::vector<std::string>> tools; // OUT is the file made, IN the wav
        std::string expected;
    } cases[] = {
        {"front-second.mp3", {{"lame", "--quiet", "IN", "OUT"}}, Front},
        {"only-back.mp3", {{"lame", "--quiet", "IN", "OUT"}}, Back},
        {"front-second.flac",
         {{"flac", "-s", "IN", "-o", "OUT"},
          {"metaflac", "--import-picture-from=4||||" + Pic("back.jpg"),
           "--import-picture-from=3||||" + Pic("front.png"), "OUT"}},
         Front},
        {"only-back.flac",
         {{"flac", "-s", "IN", "-o", "OUT"}, {"metaflac", "--import-picture-from=4||||" + Pic("back.jpg"), "OUT"}},
         Back},
        {"front.opus", {{"opusenc", "--quiet", "--picture", "3||||" + Pic("front.png"), "IN", "OUT"}}, Front},
        {"front-second.ogg", {{"oggenc", "-Q", "IN", "-o", "OUT"}}, Front},
        {"cover.m4a",
         {{"ffmpeg", "-v", "quiet", "-i", "IN", "-i", Pic("front.png"), "-map", "0:a", "-map", "1", "-c:a", "aac",
           "-c:v", "copy", "-disposition:v:0", "attached_pic", "OUT"}},
         Front},
        {"front.wv", {{"wavpack", "-q", "--write-binary-tag", "Cover Art (Front)=@" + Pic("front.png"), "IN", "-o", "OUT"}},
         Front},
        {"back.wv", {{"wavpack", "-q", "--write-binary-tag", "Cover Art (Back)=@" + Pic("back.jpg"), "IN", "-o", "OUT"}},
         Back},
        {"front-second.wav", {{"sox", "IN", "OUT"}}, Front},
        {"none.flac", {{"flac", "-s", "IN", "-o", "OUT"}}, ""},
    };
    // A picture beside them all: the embedded one wins.
    zarlo::test::WriteBytes(songs + "cover.jpg", Other);
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = songs + c.name;
        bool made = true;
        for (std::vector<std::string>& args : c.tools) {
            for (std::string& a : args)
                a = a == "OUT" ? file : a == "IN" ? Wav : a;
            made = made && RunProgram(args) == 0;
        }
        if (!made) {
            ADD_FAILURE() << "the fixture could not be made (" << c.tools.front().front() << ")";
            continue;
        }
        // The kinds whose tools write no pictures get theirs from TagLib:
        // another picture (or the back) first, the front cover second.
        const bool frontSecond = c.name.starts_with("front-second.");
        if (c.name.ends_with(".mp3")) {
            // The TagLib file lives only in this block, so it is closed before FindCover opens the
            // song.
            TagLib::MPEG::File f(file.c_str());
            // true makes the tag if the encoder wrote none. The types are those of ID3v2: 3 is the
            // front cover, 4 the back cover, 0 any other picture.
            AddApicFrames(f.ID3v2Tag(true), frontSecond ? std::vector<std::pair<int, std::string>>{{0, Other}, {3, Front}}
                                                        : std::vector<std::pair<int, std::string>>{{4, Back}});
            ASSERT_TRUE(f.save());
        } else if (c.name.ends_with(".wav")) {
            TagLib::RIFF::WAV::File f(file.c_str());
            AddApicFrames(f.ID3v2Tag(), {{4, Back}, {3, Front}});
            ASSERT_TRUE(f.save());
        } else if (c.name.ends_with(".ogg")) {
            TagLib::Ogg::Vorbis::File f(file.c_str());
            for (const auto& [type, bytes] : {std::pair{TagLib::FLAC::Picture::BackCover, Back},
                                              std::pair{TagLib::FLAC::Picture::FrontCover, Front}}) {
                auto* p = new TagLib::FLAC::Picture;
                p->setType(type);
                p->setMimeType("image/png");
                p->setData(Vector(bytes));
                f.tag()->addPicture(p);
            }
            ASSERT_TRUE(f.save());
        }
        const TCoverPicture cover = FindCover(file);
        if (c.expected.empty()) {
            EXPECT_EQ(cover.Source, TCoverSource::Beside);
            EXPECT_EQ(cover.File, songs + "cover.jpg");
            EXPECT_EQ(cover.Bytes, Other);
        } else {
            EXPECT_EQ(cover.Source, TCoverSource::Embedded);
            EXPECT_TRUE(cover.Bytes == c.expected) << "the wrong picture, of " << cover.Bytes.size() << " bytes";
        }
    }
}

// The name counts before the extension: cover.webp beats front.png. For one name jpg comes before
// jpeg, and jpeg before png and webp. Letter case matters only between files of equal rank, where
// COVER.JPG wins over cover.jpg because capitals have the lower byte values. Longer names such as
// covers.jpg, unlisted extensions and folders are passed over.
TEST_F(CoverArt, APictureBesideTheSongIsTakenInTheOrderOfNamesThenExtensionsInAnyLetterCase)
{
    struct Case {
        std::vector<std::string> files; // a name ending in "/" is a folder
        std::string expected;           // "" for none
    } cases[] = {
        {{"albumart.jpg", "front.png", "folder.webp", "cover.webp"}, "cover.webp"},
        {{"albumart.jpg", "front.png", "folder.webp"}, "folder.webp"},
        {{"albumart.jpg", "FRONT.PNG"}, "FRONT.PNG"},
        {{"AlbumArt.Webp"}, "AlbumArt.Webp"},
        {{"cover.webp", "cover.png", "cover.jpeg"}, "cover.jpeg"},
        {{"cover.jpeg", "Cover.JPG"}, "Cover.JPG"},
        {{"cover.jpg", "COVER.JPG"}, "COVER.JPG"}, // the same rank: the first in byte order
        {{"cover.gif", "covers.jpg", "mycover.jpg", "cover.jpg.bak", "cover", ".jpg"}, ""},
        {{"cover.jpg/", "front.jpg"}, "front.jpg"},
        {{}, ""},
    };
    // Numbers the folders; the check of the current folder below relies on beside0 belonging to
    // the first case.
    int n = 0;
    for (const Case& c : cases) {
        const std::string folder = Dir.File("beside" + std::to_string(n++) + "/");
        std::filesystem::create_directory(folder);
        std::string trace = "files:";
        for (const std::string& f : c.files) {
            trace += " " + f;
            if (f.ends_with("/"))
                std::filesystem::create_directory(folder + f);
            else
                zarlo::test::WriteBytes(folder + f, f); // each file's bytes are its name
        }
        SCOPED_TRACE(trace);
        // The song itself need not be there, nor be a song.
        const std::string song = folder + "song.mp3";
        EXPECT_EQ(CoverFileBeside(song), c.expected.empty() ? "" : folder + c.expected);
        const TCoverPicture cover = FindCover(song);
        EXPECT_EQ(cover.Source, c.expected.empty() ? TCoverSource::None : TCoverSource::Beside);
        // As each file holds its own name, the bytes show which file was read; no cover gives
        // empty bytes.
        EXPECT_EQ(cover.Bytes, c.expected);
    }
    // A song named without a folder looks in the current one.
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(Dir.File("beside0"));
    EXPECT_EQ(CoverFileBeside("song.mp3"), "cover.webp");
    // This runs even when the check above failed, since EXPECT does not leave the test; otherwise
    // later tests would run in this test's folder.
    std::filesystem::current_path(old);
}

TEST_F(CoverArt, DamagedSongFilesGiveThePictureBesideThemOrNone)
{
    // Garbage, a cut FLAC whose picture block runs past the end, an empty
    // file, and a song that is not there: no crash, no embedded picture.
    ASSERT_EQ(RunProgram({"flac", "-s", Wav, "-o", Dir.File("whole.flac")}), 0);
    ASSERT_EQ(RunProgram({"metaflac", "--import-picture-from=3||||" + Pic("front.png"), Dir.File("whole.flac")}), 0);
    const std::string flac = ReadWholeFile(Dir.File("whole.flac"));
    // The picture is stored unchanged inside the FLAC file, so its first 16 bytes show where it
    // begins.
    const size_t picture = flac.find(Front.substr(0, 16));
    // Without this check a failed search would give npos, and npos + 20 wraps round to 19, cutting
    // the file long before the picture.
    ASSERT_NE(picture, std::string::npos);
    zarlo::test::WriteBytes(Dir.File("cut.flac"), flac.substr(0, picture + 20));
    std::string garbage(5000, '\0');
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 7919) >> 3);
    zarlo::test::WriteBytes(Dir.File("garbage.mp3"), "ID3\x03\x00\x00\x7F\x7F\x7F\x7F" + garbage);
    zarlo::test::WriteBytes(Dir.File("empty.m4a"), "");
    for (const char* name : {"cut.flac", "garbage.mp3", "empty.m4a", "missing.ogg"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(EmbeddedCoverPicture(Dir.File(name)));
    }
    zarlo::test::WriteBytes(Dir.File("folder.png"), Back);
    // SetUp left front.png in this folder too, so getting the bytes of Back shows that folder.png,
    // which holds them, ranks before it.
    EXPECT_EQ(FindCover(Dir.File("cut.flac")).Bytes, Back);
    EXPECT_EQ(FindCover(Dir.File("missing.ogg")).Source, TCoverSource::Beside);
}

} // namespace

TEST(CoverCache, PicturesAreStoredOnceUnderTheDigestOfTheirBytes)
{
    TTempDir dir;
    const std::string folder = dir.File("cache/zarlo/covers/");
    const std::string png = std::string("\x89PNG\r\n\x1A\n", 8) + "rest of a picture";
    const std::string stored = StoreCoverPicture(png, folder);
    // A fixed name pins the digest: with another one, pictures already stored would no longer be
    // found under their names.
    EXPECT_EQ(stored, folder + "872dceec5515703004b1d06295a090460e65fe3096affbc37aab3ae9e296205c.png");
    EXPECT_EQ(ReadWholeFile(stored), png);
    // The same picture again (another song of the album): the same file,
    // left as it is.
    const auto written = std::filesystem::last_write_time(stored);
    EXPECT_EQ(StoreCoverPicture(png, folder), stored);
    EXPECT_EQ(std::filesystem::last_write_time(stored), written);
    // The folder is given without its closing slash; the count below shows that the file still
    // lands inside it.
    const std::string other = StoreCoverPicture("\xFF\xD8\xFF\xE0 a jpeg", folder.substr(0, folder.size() - 1));
    EXPECT_TRUE(other.ends_with(".jpg")) << other;
    EXPECT_NE(other, stored);
    EXPECT_TRUE(StoreCoverPicture("?", folder).ends_with(".pic"));
    // One PNG, one JPEG and one .pic: storing the PNG again added no file, and no helper file was
    // left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 3);
    // A folder that cannot be made.
    zarlo::test::WriteBytes(dir.File("file"), "x");
    EXPECT_THROW(StoreCoverPicture(png, dir.File("file/covers/")), TFileError);
}

// XDG_CACHE_HOME is used only when it is an absolute path, with or without a closing slash. When
// it is relative, empty or unset the folder is .cache under HOME, and with neither variable set
// the result is empty.
TEST(CoverCache, TheFolderIsInTheUsersCacheFolder)
{
    struct Case {
        std::optional<std::string> xdg, home;
        std::string expected;
    } cases[] = {
        {"/x/cache", "/home/u", "/x/cache/zarlo/covers/"},
        {"/x/cache/", "/home/u", "/x/cache/zarlo/covers/"},
        {"relative/cache", "/home/u", "/home/u/.cache/zarlo/covers/"},
        {"", "/home/u", "/home/u/.cache/zarlo/covers/"},
        {std::nullopt, "/home/u", "/home/u/.cache/zarlo/covers/"},
        {std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg.value_or("(unset)") + " " + c.home.value_or("(unset)"));
        TEnvVar xdg("XDG_CACHE_HOME", c.xdg), home("HOME", c.home);
        EXPECT_EQ(CoverCacheFolder(), c.expected);
    }
}

TEST(CoverCache, PictureKindsAreToldByTheirFirstBytes)
{
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes in the samples. RIFF alone decides nothing, as WebP and
    // WAV share it, so the word at byte 8 has to be read too. Two bytes of a JPEG are too few to
    // tell.
    const std::pair<std::string, std::string_view> cases[] = {
        {"\xFF\xD8\xFF\xDB"s, "jpg"},         {"\x89PNG\r\n\x1A\n\0"s, "png"},
        {"RIFF\x10\0\0\0WEBPVP8 "s, "webp"}, {"GIF89a.."s, "gif"},
        {"BM...."s, "bmp"},                   {"RIFF\x10\0\0\0WAVEfmt "s, ""},
        {"\xFF\xD8"s, ""},                    {""s, ""},
    };
    for (const auto& [bytes, ext] : cases)
        EXPECT_EQ(PictureExtension(bytes), ext) << bytes;
}
