// Reading a PLS playlist's songs for the command line.
#include "export/PlaylistReader.h"

#include <gtest/gtest.h>

using namespace zarlo;

// Compares the whole vector returned for each text, so a wrong order and a song too many both
// fail. The entry numbers set the order, compared as numbers: file10 stands on the first line of
// its case, yet its path comes last, after those of 1 and 2.
TEST(PlaylistReader, SongsComeInEntryOrderWithRelativeNamesAndAddressesMadePaths)
{
    struct TCase {
        const char* Name;
        const char* Text;
        // A relative name is only joined to the folder passed in: "../c.mp3" gives
        // "/lists/../c.mp3", with the dots left in.
        std::vector<std::string> Paths;
    } cases[] = {
        {"as this program writes it",
         "[playlist]\r\nFile1=/m/a.mp3\r\nFile2=/m/b.mp3\r\nNumberOfEntries=2\r\n",
         {"/m/a.mp3", "/m/b.mp3"}},
        {"numbers out of order, LF line ends, any letter case",
         "[playlist]\nfile10=/m/ten.mp3\nFILE2=/m/two.mp3\nFile1=/m/one.mp3\nTitle1=One\nLength1=-1\n",
         {"/m/one.mp3", "/m/two.mp3", "/m/ten.mp3"}},
        {"relative to the playlist's folder",
         "File1=sub/a b.mp3\r\nFile2=../c.mp3\r\n",
         {"/lists/sub/a b.mp3", "/lists/../c.mp3"}},
        {"file addresses decoded, streams left out",
         "File1=file:///m/a%20b%C3%A9.mp3\r\nFile2=http://radio/stream\r\nFile3=file://localhost/m/c.mp3\r\n"
         "File4=file://otherhost/m/d.mp3\r\nFile5=file:///m/100%.mp3\r\n",
         {"/m/a b\xC3\xA9.mp3", "/m/c.mp3", "/m/100%.mp3"}},
        {"an entry given twice counts once; damaged lines are skipped",
         "File1=/m/a.mp3\r\nFile1=/m/z.mp3\r\nFile=/m/x.mp3\r\nFile0=/m/y.mp3\r\nFile2x=/m/w.mp3\r\nFile3=\r\n"
         "File99999999999=/m/v.mp3\r\nFile4=/m/last.mp3",
         {"/m/a.mp3", "/m/last.mp3"}},
        {"no entries", "[playlist]\r\nNumberOfEntries=0\r\n", {}},
        {"a NUL byte, raw or as %00, would name another file",
         "File1=file:///m/a%00.txt\r\nFile2=/m/b.mp3\r\n",
         {"/m/b.mp3"}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(PlaylistSongPaths(c.Text, "/lists/"), c.Paths) << c.Name;
    using namespace std::string_literals;
    // This text can't go in the table, where a const char* would end at the NUL. The s suffix
    // keeps the full length, and the second entry shows that reading goes on past the byte.
    EXPECT_EQ(PlaylistSongPaths("File1=/m/a\0.txt\nFile2=/m/b.mp3\n"s, "/lists/"),
              std::vector<std::string>{"/m/b.mp3"});
}
