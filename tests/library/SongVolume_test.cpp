// Song locations on Linux: the stored volume replaced by a folder, names
// found ignoring letter case, and 8-bit texts of libraries written on Windows.
#include "common/AtomicFile.h"
#include "common/FileError.h"
#include "common/FileReader.h"
#include "common/Paths.h"
#include "library/CaseLookup.h"
#include "library/FolderView.h"
#include "library/LibraryCharset.h"
#include "library/LibraryFile.h"
#include "library/SongLocation.h"
#include "library/SongPath.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

using namespace zarlo;
using zarlo::test::TTempDir;

namespace {

void Touch(const std::string& path)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "x";
}

} // namespace

TEST(ResolveSongPath, TheVolumeIsReplacedByTheAlternativeFolder)
{
    struct {
        const char* Stored;
        bool AbsPath;
        const char* AltDrive;
        const char* Expected;
    } cases[] = {
        {"D:\\Music\\a.mp3", false, "/mnt/d", "/mnt/d/Music/a.mp3"},
        {"/media/ann/USB1/Music/a.mp3", false, "/run/media/bob/USB1", "/run/media/bob/USB1/Music/a.mp3"},
        {"/home/ann/Music/a.mp3", false, "/srv/backup", "/srv/backup/home/ann/Music/a.mp3"},
        // Windows forms: drive (either case, drive-relative, rooted without a
        // drive) and network shares, backslashes become slashes.
        {"d:\\x.mp3", false, "/mnt/d", "/mnt/d/x.mp3"},
        {"D:Music\\a.mp3", false, "/mnt/d", "/mnt/d/Music/a.mp3"},
        {"\\Music\\a.mp3", false, "/mnt/d", "/mnt/d/Music/a.mp3"},
        {"\\\\server\\share\\Music\\a.mp3", false, "/mnt/nas", "/mnt/nas/Music/a.mp3"},
        {"\\\\server/share/a b.mp3", false, "/mnt/nas", "/mnt/nas/a b.mp3"},
        {"\\\\server\\share", false, "/mnt/nas", "/mnt/nas"},
        {"\\\\server", false, "/mnt/nas", "/mnt/nas"},
        {"\\\\server\\share\\a.mp3", false, "", "/a.mp3"},
        // Removable and mounted media; a form with a part missing is an
        // ordinary path under the root.
        {"/run/media/ann/USB1/a.mp3", false, "/mnt/x", "/mnt/x/a.mp3"},
        {"/mnt/usb/Music/a.mp3", false, "/media/bob/Disk", "/media/bob/Disk/Music/a.mp3"},
        {"/media/ann/USB1", false, "/run/media/bob/USB1", "/run/media/bob/USB1"},
        {"/media/ann", false, "/srv", "/srv/media/ann"},
        {"/media//USB1/a.mp3", false, "/srv", "/srv/media//USB1/a.mp3"},
        {"/mnt/", false, "/srv", "/srv/mnt/"},
        {"/media/ann/USB1/a.mp3", false, "", "/a.mp3"},
        // A backslash in a Linux name is a character, not a separator.
        {"/home/ann/a\\b.mp3", false, "", "/home/ann/a\\b.mp3"},
        // Relative and empty stored paths.
        {"Music/a.mp3", false, "/srv", "/srv/Music/a.mp3"},
        {"Music/a.mp3", false, "", "/Music/a.mp3"},
        {"", false, "/srv", "/srv"},
        {"", false, "", "/"},
        // The folder with trailing slashes, the root itself, and values that
        // are no absolute folder (a drive letter from a Windows settings file).
        {"D:\\a.mp3", false, "/mnt/d/", "/mnt/d/a.mp3"},
        {"D:\\a.mp3", false, "/mnt/d//", "/mnt/d/a.mp3"},
        {"D:\\a.mp3", false, "/", "/a.mp3"},
        {"D:\\Music\\a.mp3", false, "E", "/Music/a.mp3"},
        {"/home/a.mp3", false, "E", "/home/a.mp3"},
        {"D:\\a.mp3", false, "mnt/d", "/a.mp3"},
        // ABSPATH on: as stored.
        {"D:\\Music\\a.mp3", true, "/mnt/d", "D:\\Music\\a.mp3"},
        {"/media/ann/USB1/a.mp3", true, "/srv", "/media/ann/USB1/a.mp3"},
        {"", true, "/srv", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolveSongPath(c.Stored, c.AbsPath, c.AltDrive, "/opt/zarlo/"), c.Expected)
            << c.Stored << " alt=" << c.AltDrive << " abs=" << c.AbsPath;
}

TEST(CaseLookup, FoldsTheCapitalsOfLatinGreekAndCyrillicOnly)
{
    EXPECT_EQ(FoldLetterCase("ÀÉÎÕÜ ŁĄŸ ΑΒΓ ДЁ Song.MP3"), "àéîõü łąÿ αβγ дё song.mp3");
    EXPECT_EQ(FoldLetterCase("× ß 中 \xFF\xC3"), "× ß 中 \xFF\xC3"); // no letters, or no UTF-8
}

TEST(CaseLookup, FindsNamesFolderByFolderAndAnExactSpellingWins)
{
    TTempDir dir;
    const std::string d = dir.Path();
    Touch(d + "/Music/Café/01 Song.mp3");
    Touch(d + "/x/Song.mp3");
    Touch(d + "/x/song.mp3");
    Touch(d + "/Two/A.mp3");
    Touch(d + "/Two/a.MP3");
    TCaseLookup lookup;
    struct {
        std::string Path;
        std::optional<std::string> Found;
    } cases[] = {
        {d + "/Music/Café/01 Song.mp3", d + "/Music/Café/01 Song.mp3"},
        {d + "/music/CAFÉ/01 SONG.MP3", d + "/Music/Café/01 Song.mp3"},
        {d + "//music/./CAFÉ/01 song.mp3", d + "/Music/./Café/01 Song.mp3"},
        {d + "/X/song.mp3", d + "/x/song.mp3"},
        {d + "/X/SONG.mp3", d + "/x/Song.mp3"}, // neither exact: the first in byte order
        {d + "/two/a.mp3", d + "/Two/A.mp3"},
        {d + "/music/Cafe/01 Song.mp3", std::nullopt}, // accents count
        {d + "/Music/Nope/a.mp3", std::nullopt},
        {d + "/Music/Café/01 Song.mp3/more", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lookup.Find(c.Path), c.Found) << c.Path;

    // Folders once read are kept; a name not among them has its folder read
    // again when the folder changed since: a file or a whole tree (a disk
    // mounted) added while the program runs is found under any spelling.
    const size_t read = lookup.FoldersRead();
    EXPECT_EQ(lookup.Find(d + "/MUSIC/café/01 song.mp3"), d + "/Music/Café/01 Song.mp3");
    EXPECT_EQ(lookup.FoldersRead(), read);
    Touch(d + "/Music/Café/New.mp3");
    EXPECT_EQ(lookup.Find(d + "/Music/Café/New.mp3"), d + "/Music/Café/New.mp3");
    EXPECT_EQ(lookup.Find(d + "/music/café/new.mp3"), d + "/Music/Café/New.mp3");
    Touch(d + "/Later/Disk/Song.mp3");
    EXPECT_EQ(lookup.Find(d + "/LATER/disk/song.MP3"), d + "/Later/Disk/Song.mp3");
    EXPECT_EQ(lookup.Find(d + "/later/disk/gone.mp3"), std::nullopt);
    lookup.Clear();
    EXPECT_EQ(lookup.FoldersRead(), 0u);
    EXPECT_EQ(lookup.Find(d + "/music/café/new.mp3"), d + "/Music/Café/New.mp3");
}

namespace {

// One record of a library file as the Windows program writes it: eight
// length-prefixed fields of fixed size, the bytes taken as they are.
std::string Record(const std::vector<std::string>& fields)
{
    static const size_t offset[] = {0, 51, 102, 123, 125, 381, 432, 483};
    std::string rec(LibraryRecordSize, '\0');
    for (size_t f = 0; f < fields.size(); ++f) {
        rec[offset[f]] = static_cast<char>(fields[f].size());
        std::memcpy(&rec[offset[f] + 1], fields[f].data(), fields[f].size());
    }
    return rec;
}

void WriteBytes(const std::string& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

} // namespace

TEST(LibraryCharset, EightBitTextsOfAWindowsLibraryLoadAsUtf8AndTheirSongsAreFound)
{
    TTempDir dir;
    // CP1252: é E9, ü FC, Ü DC, É C9, € 80; 81 is not defined there.
    const std::string bytes =
        Record({"Caf\xE9", "M\xFCller", "3:05", "y", "D:\\Music\\Caf\xE9\\01 Song.mp3", "Chansons", "\xC9t\xE9", ""}) +
        Record({"\xDC"
                "ber 5\x80",
                "Ann", "", "n",
                "D:\\Music\\Caf\xE9\\02 \xDC"
                "ber.mp3",
                "", "", ""}) +
        Record({"M\xC3\xBCller", "a\x81z", "", "n", "/home/ann/M\xC3\xBCller.mp3", "", "", ""});
    const std::string lib = dir.File("old.zlb");
    WriteBytes(lib, bytes);

    TLibrary grid;
    ASSERT_TRUE(LoadLibraryAsUtf8(grid, lib, "CP1252"));
    ASSERT_EQ(grid.Count(), 3);
    EXPECT_EQ(grid.Texts().Row(0), (std::vector<std::string>{"Café", "Müller", "3:05", "y", "D:\\Music\\Café\\01 Song.mp3",
                                                     "Chansons", "Été", ""}));
    EXPECT_EQ(grid.Text(lcTitle, 1), "Über 5€");
    EXPECT_EQ(grid.Text(lcPath, 1), "D:\\Music\\Café\\02 Über.mp3");
    EXPECT_EQ(grid.Text(lcTitle, 2), "M\xC3\xBCller"); // valid UTF-8 stays
    EXPECT_EQ(grid.Text(lcAuthor, 2), "a\xEF\xBF\xBDz");

    // Another set named, and an unknown name (read as CP1252).
    ASSERT_TRUE(LoadLibraryAsUtf8(grid, lib, "ISO-8859-2"));
    EXPECT_EQ(grid.Text(lcTitle, 1), "Über 5\xC2\x80"); // 80 is a control in Latin-2
    EXPECT_EQ(grid.Text(lcAuthor, 0), "Müller");
    ASSERT_TRUE(LoadLibraryAsUtf8(grid, lib, "NO-SUCH-SET"));
    EXPECT_EQ(grid.Text(lcTitle, 1), "Über 5€");

    // A short last record: the complete ones are converted before the error.
    WriteBytes(lib, bytes.substr(0, LibraryRecordSize + 10));
    EXPECT_THROW(LoadLibraryAsUtf8(grid, lib, "CP1252"), TFileError);
    EXPECT_EQ(grid.Text(lcTitle, 0), "Café");

    // The songs sit on this disk under other letter case.
    const std::string music = dir.File("disk");
    Touch(music + "/MUSIC/CAFÉ/01 song.mp3");
    Touch(music + "/MUSIC/CAFÉ/02 über.MP3");
    WriteBytes(lib, bytes);
    ASSERT_TRUE(LoadLibraryAsUtf8(grid, lib, "CP1252"));
    EXPECT_EQ(LocateSongFile(grid.Text(lcPath, 0), false, music + "/", "/opt/zarlo/"),
              music + "/MUSIC/CAFÉ/01 song.mp3");
    EXPECT_EQ(LocateSongFile(grid.Text(lcPath, 1), false, music, "/opt/zarlo/"), music + "/MUSIC/CAFÉ/02 über.MP3");
    // With ABSPATH on the stored path is used as it is, found or not.
    EXPECT_EQ(LocateSongFile(grid.Text(lcPath, 0), true, music, "/opt/zarlo/"), "D:\\Music\\Café\\01 Song.mp3");
}

TEST(LibraryCharset, AUtf8LibraryLoadsAndSavesByteForByte)
{
    TTempDir dir;
    const std::string bytes =
        Record({"Ça ira", "Édith", "2:31", "y", "/home/ann/Musique/Ça ira.mp3", "Chanson", "", ""}) +
        Record({"Plain", "", "", "n", "/m/p.mp3", "", "", ""});
    const std::string lib = dir.File("new.zlb");
    WriteBytes(lib, bytes);
    TLibrary grid;
    ASSERT_TRUE(LoadLibraryAsUtf8(grid, lib, "CP1252"));
    EXPECT_EQ(ConvertLibraryText(grid, "CP1252"), 0);
    EXPECT_EQ(EncodeLibrary(grid), bytes);
}

TEST(LibraryCharset, APathThatIsNoUtf8ButNamesAFileHereKeepsItsBytes)
{
    TTempDir dir;
    const std::string latin1 = std::string("Ma") + '\xF1' + "ana"; // a Latin-1 name on this disk
    const std::string song = dir.File(latin1 + ".mp3");
    Touch(song);
    const std::string lib = dir.File("songs.zlb");
    WriteBytes(lib, Record({latin1, "", "0:1", "n", song, "Other", "", ""}) +
                        Record({"Gone", "", "", "n", dir.File("Ni\xF1o.mp3"), "", "", ""}));
    TLibrary grid;
    ASSERT_TRUE(LoadLibraryAsUtf8(grid, lib, "CP1252"));
    EXPECT_EQ(grid.Text(lcPath, 0), song);
    EXPECT_EQ(grid.Text(lcTitle, 0), "Ma\xC3\xB1" + std::string("ana")); // the text is read as before
    EXPECT_EQ(grid.Text(lcPath, 1), dir.File("Ni\xC3\xB1o.mp3"));        // no such file: 8-bit text
}
