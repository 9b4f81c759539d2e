// Reading a key from, and appending a section to, a settings-style file.
#include "common/FileError.h"
#include "settings/IniFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/mount.h>

using namespace zarlo;
using namespace zarlo::test;

TEST(IniKey, FirstLineThatBeginsWithTheKeyGivesItsValue)
{
    struct TCase {
        const char* text;
        const char* key;
        const char* value;
    } cases[] = {
        {"LASTX=12\r\n", "LASTX", "12"},
        {"LASTX:12\r\n", "LASTX", "12"}, // the character after the key is dropped, whatever it is
        {"lastx=12\r\n", "LASTX", ""},   // keys match case-sensitively
        {"LASTX=1\r\nLASTX=2\r\n", "LASTX", "1"},
        {"APPATH= /usr/bin/player \r\n", "APPATH", " /usr/bin/player "}, // blanks stay
        {"LASTX=7\r\n[ZARLO]\r\n", "LASTX", "7"},                        // before the section line
        {"[OTHER]\r\nVOLUME=5\r\n", "VOLUME", "5"},                      // under another section
        {"A=1\nVOLUME=5\nB=2", "VOLUME", "5"},                           // LF line ends
        {"A=1\rVOLUME=5\rB=2", "VOLUME", "5"},                           // lone CR line ends
        {"VOLUME=5", "VOLUME", "5"},                                     // no line end at all
        {"VOLUME\r\n", "VOLUME", ""},                                    // key alone
        {"VOLUME=\r\n", "VOLUME", ""},
        {"VOLUMEX9\r\n", "VOLUME", "9"}, // a line that merely begins with the key matches
        {" VOLUME=5\r\n", "VOLUME", ""},
        {"\r\n\r\nSAVENAME=a=b\r\n", "SAVENAME", "a=b"},
        {"", "VOLUME", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IniKeyValue(c.text, c.key), c.value) << c.text;
}

TEST(IniSection, CreatesOrAppendsWithCrLfLineEnds)
{
    TTempDir dir;
    const std::string f = dir.File("s.ini");
    AppendIniSection(f, "ZARLO", {"A=1", "B="});
    EXPECT_EQ(ReadBytes(f), "[ZARLO]\r\nA=1\r\nB=\r\n");
    AppendIniSection(f, "playlist", {});
    EXPECT_EQ(ReadBytes(f), "[ZARLO]\r\nA=1\r\nB=\r\n \r\n[playlist]\r\n");

    // A last line without a line end is finished first, so it keeps its
    // value instead of gaining a blank.
    WriteBytes(f, "X=5");
    AppendIniSection(f, "S", {"Y=6"});
    EXPECT_EQ(ReadBytes(f), "X=5\r\n \r\n[S]\r\nY=6\r\n");
    EXPECT_EQ(IniKeyValue(ReadBytes(f), "X"), "5");

    // A long list is written whole.
    std::vector<std::string> many;
    for (int i = 0; i < 5000; ++i)
        many.push_back("File" + std::to_string(i) + "=/m/" + std::to_string(i) + ".mp3");
    AppendIniSection(dir.File("long.ini"), "playlist", many);
    EXPECT_EQ(IniKeyValue(ReadBytes(dir.File("long.ini")), "File0"), "/m/0.mp3");
    EXPECT_EQ(IniKeyValue(ReadBytes(dir.File("long.ini")), "File4999"), "/m/4999.mp3");
}

TEST(IniSection, FailureCarriesTheSystemText)
{
    TTempDir dir;
    try {
        AppendIniSection(dir.File("no-such-folder/s.ini"), "S", {"A=1"});
        FAIL() << "no error for a missing folder";
    } catch (const TFileError& e) {
        EXPECT_EQ(e.ErrorCode(), ENOENT);
        EXPECT_STREQ(e.what(), std::strerror(ENOENT));
    }
}
