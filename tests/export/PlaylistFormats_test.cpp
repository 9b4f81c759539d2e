// M3U8 and XSPF lists: written with absolute and relative paths and read
// back as the same songs; other programs read what is written; lists
// written by other programs (and on Windows) are read in their order.
#include "decoder/RunProgram.h"
#include "export/PlaylistReader.h"
#include "export/PlaylistSongs.h"
#include "export/SaveList.h"
#include "library/Library.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace zarlo;
using namespace zarlo::test;
namespace fs = std::filesystem;

namespace {

// Names that need escaping in XML, encoding in an address, or care in a
// line: blanks, '&', '<', quotes, '%', '#', CJK.
const std::vector<std::string> OddNames = {
    "plain.mp3",
    "with blanks.mp3",
    "Tom & Jerry.mp3",
    "a<b>c.mp3",
    "\"quoted\" 'it'.mp3",
    "100% #1.mp3",
    "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.mp3",
    "x:y.mp3",
};

// A library of songs at these paths, each with a title and author that
// need escaping too, and a length and album.
struct TLibraryOfFiles {
    TLibrary Library;
    // Holds no song; Source asks for all library rows, but a source needs a queue table as well.
    TTextTable Queue{LibraryColCount};

    explicit TLibraryOfFiles(const std::vector<std::string>& paths)
    {
        for (size_t i = 0; i < paths.size(); ++i) {
            TSong s = SongOfTexts("T<" + std::to_string(i) + "> & \"x\"", "A\xC3\xA9 'y'", "", "n", paths[i]);
            // 61.5 seconds shows the two units apart: M3U8 writes whole seconds, rounded to 62,
            // and XSPF writes 61500 milliseconds.
            s.LengthMs = 61'500;
            s.Album = "Album & <more>";
            // The first song goes into row 0 and the others are added after it, so song i is row
            // i. The cast to void gives both branches of the conditional the same type.
            i == 0 ? Library.Update(0, s) : void(Library.Add(s));
        }
    }
    // The source's Facts keep a pointer to this object, so it must stay alive and in place while
    // the source is in use.
    TExportSource Source()
    {
        TExportSource source{Library.Texts(), Queue, erAll, true, "", "/opt/zarlo/"};
        source.Facts = [this](int row) { return Library.FactsAt(row); };
        return source;
    }
};

// Returns the paths in the order of OddNames. Without a fixture each file holds a single "x",
// enough where only names matter; a player needs a real media file to copy. copy_file throws if
// the target exists, so a folder can be filled from a fixture only once.
std::vector<std::string> MakeFiles(const TTempDir& dir, const std::string& folder, const std::string& fixture = {})
{
    fs::create_directories(dir.File(folder));
    std::vector<std::string> paths;
    for (const std::string& name : OddNames) {
        paths.push_back(dir.File(folder + "/" + name));
        if (fixture.empty())
            WriteBytes(paths.back(), "x");
        else
            fs::copy_file(fixture, paths.back());
    }
    return paths;
}

} // namespace

TEST(PlaylistFormats, OddNamesComeBackInOrderFromEveryKindAndPathChoice)
{
    TTempDir dir;
    const std::vector<std::string> paths = MakeFiles(dir, "music/sub dir");
    TLibraryOfFiles lib(paths);
    fs::create_directories(dir.File("lists/deeper"));
    // The lists lie in a neighbouring branch, in a folder above the songs and at the top, so
    // relative paths have to climb as well as descend.
    for (const char* list : {"lists/deeper/l.m3u8", "lists/deeper/l.xspf", "music/l.m3u8", "l.xspf"})
        for (TListPaths choice : {TListPaths::Absolute, TListPaths::Relative}) {
            const std::string file = dir.File(list);
            const bool xspf = fs::path(list).extension() == ".xspf";
            SaveSongList(file, lib.Source(), xspf ? TListFormat::Xspf : TListFormat::M3u8, choice);
            std::vector<std::string> read = ReadListSongs(file, {});
            // A relative entry may come back with its ".." steps still inside. Resolving them lets
            // it compare equal to the path the file was made with.
            for (std::string& p : read)
                p = fs::weakly_canonical(p).string();
            EXPECT_EQ(read, paths) << list << " relative " << (choice == TListPaths::Relative);
        }
}

TEST(PlaylistFormats, WhatIsWrittenHasTheLayoutOfItsKind)
{
    // The second path has a line break and must be left out. The third song keeps its own title
    // T<2>, so leaving one out must not shift titles against paths.
    TLibraryOfFiles lib({"/m/Tom & Jerry.mp3", "/m/a\nb.mp3", "/other/x y.mp3"});
    EXPECT_EQ(M3u8Text(lib.Source(), "/m/l.m3u8", TListPaths::Relative),
              "#EXTM3U\n"
              "#EXTINF:62,A\xC3\xA9 'y' - T<0> & \"x\"\n"
              "Tom & Jerry.mp3\n"
              "#EXTINF:62,A\xC3\xA9 'y' - T<2> & \"x\"\n"
              "../other/x y.mp3\n");
    const std::string xspf = XspfText(lib.Source(), "/m/l.xspf", TListPaths::Absolute);
    // The location is encoded twice, first as an address and then as XML: the blank becomes %20,
    // and the '&', which the address keeps, becomes &amp;.
    EXPECT_NE(xspf.find("<location>file:///m/Tom%20&amp;%20Jerry.mp3</location>\n"
                        "      <title>T&lt;0&gt; &amp; &quot;x&quot;</title>\n"
                        "      <creator>A\xC3\xA9 &apos;y&apos;</creator>\n"
                        "      <album>Album &amp; &lt;more&gt;</album>\n"
                        "      <duration>61500</duration>"),
              std::string::npos)
        << xspf;
    EXPECT_EQ(xspf.find("a\nb"), std::string::npos);
}

TEST(PlaylistFormats, RelativePathsClimbOutOfTheListsFolder)
{
    // Only whole folder names count as shared: /m/ab/ and /m/a/ have the letters "/m/a" in common
    // but share just /m/. For /x.mp3 seen from /m/l/deep/ nothing but the root is shared, so three
    // folders are climbed.
    struct {
        const char *File, *Folder, *Relative;
    } cases[] = {
        {"/m/a.mp3", "/m/", "a.mp3"},
        {"/m/a.mp3", "/m", "a.mp3"},
        {"/m/music/a.mp3", "/m/lists/", "../music/a.mp3"},
        {"/m/ab/x.mp3", "/m/a/", "../ab/x.mp3"},
        {"/x.mp3", "/m/l/deep/", "../../../x.mp3"},
        {"/m/a.mp3", "/", "m/a.mp3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RelativePath(c.File, c.Folder), c.Relative) << c.File << " from " << c.Folder;
}

TEST(PlaylistFormats, OtherProgramsReadWhatIsWritten)
{
    TTempDir dir;
    // Real MP3 data, because mpg123 decodes what the list names.
    const std::vector<std::string> paths =
        MakeFiles(dir, "music", std::string(ZARLO_TEST_DATA) + "/media/m1-l3-cbr128-js.mp3");
    TLibraryOfFiles lib(paths);
    for (TListPaths choice : {TListPaths::Absolute, TListPaths::Relative}) {
        SaveSongList(dir.File("l.m3u8"), lib.Source(), TListFormat::M3u8, choice);
        SaveSongList(dir.File("l.xspf"), lib.Source(), TListFormat::Xspf, choice);
        if (fs::exists("/usr/bin/mpg123")) {
            EXPECT_EQ(dectest::RunProgram({"mpg123", "-t", "-q", "-@", dir.File("l.m3u8")}), 0);
        }
        // xmllint only parses the file here, which fails if a name was written without its XML
        // escapes.
        if (fs::exists("/usr/bin/xmllint")) {
            EXPECT_EQ(dectest::RunProgram({"xmllint", "--noout", dir.File("l.xspf")}), 0);
        }
    }
    // The check itself fails on a list naming a file that is not there.
    WriteBytes(dir.File("bad.m3u8"), "#EXTM3U\n" + dir.File("music/gone.mp3") + "\n");
    // Without this check a missing mpg123 would give 127, and the expectation below would pass
    // without testing anything.
    if (fs::exists("/usr/bin/mpg123")) {
        EXPECT_NE(dectest::RunProgram({"mpg123", "-t", "-q", "-@", dir.File("bad.m3u8")}), 0);
    }
}

TEST(PlaylistFormats, ListsOfOtherProgramsGiveTheirSongsInOrder)
{
    // In Paths, "/lists/" stands for the temporary folder holding the list. Web addresses give no
    // song, a track with two locations counts once with its first, and PLS entries follow their
    // File numbers, not the order of their lines.
    struct TCase {
        const char* Name;
        const char* List;
        std::string Text;
        std::vector<std::string> Paths;
    } cases[] = {
        {"M3U8 with EXTINF, relative paths, CR LF, a byte-order mark",
         "l.m3u8",
         "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:123,Someone - Song\r\nsub/b \xC3\xA9.mp3\r\n\r\n  ../up.mp3  \r\n"
         "/abs/c.mp3\r\nhttp://radio/stream\r\n",
         {"/lists/sub/b \xC3\xA9.mp3", "/lists/../up.mp3", "/abs/c.mp3"}},
        {"8-bit M3U in the Windows code page",
         "l.m3u",
         "#EXTM3U\nCaf\xE9 \x80.mp3\n",
         {"/lists/Caf\xC3\xA9 \xE2\x82\xAC.mp3"}},
        {"an .m3u in UTF-8 stays as it is", "l.m3u", "Caf\xC3\xA9.mp3\n", {"/lists/Caf\xC3\xA9.mp3"}},
        {"Windows paths: drive, backslashes, a share, a relative one",
         "l.m3u",
         "C:\\Music\\A b.mp3\n\\\\server\\share\\x.mp3\nsub\\y.mp3\nfile:///D:/Music/z%20z.mp3\n",
         {"/alt/Music/A b.mp3", "/alt/x.mp3", "/lists/sub/y.mp3", "/alt/Music/z z.mp3"}},
        {"XSPF of another player: attributes, entities, CDATA, a relative address, tracks without a location",
         "l.xspf",
         "<?xml version='1.0'?>\n<playlist version='1' xmlns='http://xspf.org/ns/0/'><title>x</title>"
         "<trackList>\n<track><title>t</title><location>file:///m/a%20&amp;%20b.mp3</location>"
         "<location>file:///m/second.mp3</location></track>\n"
         "<track><title>no location</title></track><track/>\n"
         "<track ><location>\n  sub/c%C3%A9.mp3 </location></track>"
         "<track><location><![CDATA[file:///m/d&e.mp3]]></location></track>"
         "<track><location>&#x2F;m&#47;f.mp3</location></track>"
         "<track><location>https://web/x.mp3</location></track></trackList></playlist>",
         {"/m/a & b.mp3", "/lists/sub/c\xC3\xA9.mp3", "/m/d&e.mp3", "/m/f.mp3"}},
        {"PLS with TitleN lines",
         "l.pls",
         "[playlist]\nNumberOfEntries=2\nFile2=b.mp3\nTitle2=B\nFile1=/m/a.mp3\nTitle1=A\nLength1=10\n",
         {"/m/a.mp3", "/lists/b.mp3"}},
    };
    TTempDir dir;
    for (const TCase& c : cases) {
        const std::string folder = dir.File("lists/");
        fs::create_directories(folder);
        WriteBytes(folder + c.List, c.Text);
        // "/alt" takes the place of a Windows drive or of a server with its share, so
        // \\server\share\x.mp3 gives /alt/x.mp3. CP1252 is for lists that are not UTF-8: byte 80
        // hex becomes the euro sign.
        std::vector<std::string> read = ReadListSongs(folder + c.List, {"/alt", "CP1252"});
        for (std::string& p : read)
            if (p.rfind(folder, 0) == 0)
                p = "/lists/" + p.substr(folder.size());
        EXPECT_EQ(read, c.Paths) << c.Name;
    }
}

TEST(PlaylistFormats, AWindowsListFindsFilesWhoseNamesDifferInLetterCase)
{
    TTempDir dir;
    fs::create_directories(dir.File("Music/Album"));
    WriteBytes(dir.File("Music/Album/Song.mp3"), "x");
    // Both entries name drive E:, which the options below map to the temporary folder. The first
    // differs from the file on disk in the case of every part, the second has no file at all.
    WriteBytes(dir.File("l.m3u"), "E:\\MUSIC\\album\\song.MP3\r\nE:\\Music\\gone.mp3\r\n");
    std::atomic<size_t> checked{0};
    // Stays false, so the reading runs to its end.
    std::atomic<bool> stop{false};
    const TPlaylistSongs songs = ReadGivenPlaylists({dir.File("l.m3u")}, checked, stop, {dir.Path(), "CP1252"});
    // The result must carry the spelling on disk, not the one in the list.
    EXPECT_EQ(songs.Found, std::vector<std::string>{dir.File("Music/Album/Song.mp3")});
    EXPECT_EQ(songs.Gone, std::vector<std::string>{dir.File("Music/gone.mp3")});
}

TEST(PlaylistFormats, TracksOfOneAlbumFileComeBackAsTheTracksTheListNames)
{
    TTempDir dir;
    // The content does not matter: the tracks are defined by the start and end times given to the
    // library below.
    WriteBytes(dir.File("album.flac"), "x");
    TLibrary lib;
    const char* titles[] = {"One", "Two & more", "Three"};
    for (int t = 0; t < 3; ++t) {
        // Only the second track has an author, so names both with and without one have to match on
        // the way back.
        TSong s = SongOfTexts(titles[t], t == 1 ? "Guest" : "", "", "n", dir.File("album.flac"));
        s.StartMs = 1000 * t;
        // The tracks run from 0 to 1000 and from 1000 to 2000; the last starts at 2000 and has 0
        // in place of an end.
        s.EndMs = t == 2 ? 0 : 1000 * (t + 1);
        t == 0 ? lib.Update(0, s) : void(lib.Add(s));
    }
    const TTextTable queue(LibraryColCount);
    TExportSource source{lib.Texts(), queue, erAll, true, "", "/opt/zarlo/"};
    source.Facts = [&lib](int row) { return lib.FactsAt(row); };
    // Takes the same path settings as the source, so that both sides describe a song's file alike.
    const TLibraryPaths paths(lib, true, "", "/opt/zarlo/");
    for (TListFormat format : {TListFormat::M3u8, TListFormat::Xspf}) {
        const std::string list = dir.File(format == TListFormat::M3u8 ? "l.m3u8" : "l.xspf");
        SaveSongList(list, source, format, TListPaths::Relative);
        std::atomic<size_t> checked{0};
        std::atomic<bool> stop{false};
        const TPlaylistSongs read = ReadGivenPlaylists({list}, checked, stop);
        // All three entries lead to the same file, so the path cannot tell them apart; the names
        // read from the list must pick rows 0, 1 and 2.
        EXPECT_EQ(paths.Rows(read.Found, read.FoundNames), (std::vector<int>{0, 1, 2})) << list;
        // Without the names, each is the file's first track.
        EXPECT_EQ(paths.Rows(read.Found), (std::vector<int>{0, 0, 0})) << list;
    }
}
