// Loading and storing the twenty-two settings.
#include "common/FileError.h"
#include "common/Paths.h"
#include "common/FileReader.h"
#include "common/AtomicFile.h"
#include "common/TextTable.h"
#include "common/Text.h"
#include "settings/Settings.h"
#include "support/MemoryLimit.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace zarlo;
using namespace zarlo::test;

namespace {

// Every field as one text, for comparing two TSettings in one assertion.
std::string Dump(const TSettings& s)
{
    std::string out;
    for (const auto& line : SettingsLines(s))
        out += line + "\n";
    // SettingsLines maps choice 0 to 1; show the stored numbers as they are.
    return out + "choices " + std::to_string(s.ExportFormat) + "/" + std::to_string(s.ExportSongs);
}

TSettings Sample()
{
    TSettings s = DefaultSettings("/opt/zarlo/");
    s.SongDialogFolder = "/home/ana/Música/";
    s.LibraryDialogFolder = "/home/ana/libraries/";
    s.ListDialogFolder = "/home/ana/lists/";
    s.UseDesktopPlayer = false;
    s.AbsPath = false;
    s.ReopenLastLibrary = false;
    s.CloseAfterHandOff = true;
    s.OtherPlayerPath = "/usr/bin/player";
    s.OtherPlayerArguments = "--queue ###";
    s.LastLibrary = "/home/ana/libraries/all.zlb";
    s.AltDrive = "E";
    s.WindowLeft = -20;
    s.WindowTop = 1200;
    s.UseInternalPlayer = false;
    s.Volume = 0;
    s.ExportFormat = 2;
    s.ExportSongs = 3;
    s.ExportFileName = "/home/ana/out page.html";
    s.LibCharset = "CP1250";
    s.Arrange = true;
    return s;
}

} // namespace

TEST(Settings, DefaultsWithoutAFile)
{
    TTempDir dir;
    TSettings s = DefaultSettings("/opt/zarlo/");
    EXPECT_FALSE(LoadSettings(dir.File("zarlo.ini"), s));
    EXPECT_EQ(s.SongDialogFolder, "/opt/zarlo/");
    EXPECT_EQ(s.LibraryDialogFolder, "/opt/zarlo/");
    EXPECT_EQ(s.ListDialogFolder, "/opt/zarlo/");
    EXPECT_TRUE(s.UseDesktopPlayer && s.AbsPath && s.ReopenLastLibrary && s.UseInternalPlayer);
    EXPECT_FALSE(s.CloseAfterHandOff || s.Arrange);
    EXPECT_EQ(s.OtherPlayerPath + s.OtherPlayerArguments + s.LastLibrary + s.AltDrive + s.ExportFileName, "");
    EXPECT_EQ(s.WindowLeft, 145);
    EXPECT_EQ(s.WindowTop, 97);
    EXPECT_EQ(s.Volume, 65535);
    EXPECT_EQ(s.ExportFormat, 1);
    EXPECT_EQ(s.ExportSongs, 1);
}

TEST(Settings, StoredFileHoldsEveryKeyInOrderAndReadsBackExactly)
{
    TTempDir dir;
    const std::string f = dir.File("zarlo.ini");
    const TSettings s = Sample();
    StoreSettings(f, s);
    EXPECT_EQ(ReadBytes(f),
              "[ZARLO]\r\n"
              "MP3LASTDIR=/home/ana/Música/\r\n"
              "S/LLASTDIR=/home/ana/libraries/\r\n"
              "PLSLASTDIR=/home/ana/lists/\r\n"
              "DEFAULTPLAYER=False\r\n"
              "ABSPATH=False\r\n"
              "AUTOLOAD=False\r\n"
              "AUTOCLOSE=True\r\n"
              "APPATH=/usr/bin/player\r\n"
              "APLINE=--queue ###\r\n"
              "LASTLIB=/home/ana/libraries/all.zlb\r\n"
              "ALTDRIVE=E\r\n"
              "LASTX=-20\r\n"
              "LASTY=1200\r\n"
              "OWNER=False\r\n"
              "VOLUME=0\r\n"
              "SAVETYPE=2\r\n"
              "SAVEGRID=3\r\n"
              "SAVENAME=/home/ana/out page.html\r\n"
              "ID3V2=True\r\n"
              "TAGCHARSET=\r\n"
              "LIBCHARSET=CP1250\r\n"
              "ARRANGE=True\r\n");
    TSettings back = DefaultSettings("/elsewhere/");
    ASSERT_TRUE(LoadSettings(f, back));
    EXPECT_EQ(Dump(back), Dump(s));

    // The defaults survive a store and a load as well (every boolean flips
    // against Sample, and empty texts stay empty).
    const TSettings d = DefaultSettings("/opt/zarlo/");
    StoreSettings(f, d);
    back = Sample();
    ASSERT_TRUE(LoadSettings(f, back));
    EXPECT_EQ(Dump(back), Dump(d));
}

TEST(Settings, AbsentKeysGiveEmptyFalseOrChoiceOneButKeepNumbers)
{
    TTempDir dir;
    const std::string f = dir.File("zarlo.ini");
    WriteBytes(f, "[ZARLO]\r\n");
    TSettings s = Sample();
    ASSERT_TRUE(LoadSettings(f, s));
    EXPECT_EQ(s.SongDialogFolder + s.LibraryDialogFolder + s.ListDialogFolder + s.OtherPlayerPath +
                  s.OtherPlayerArguments + s.LastLibrary + s.AltDrive + s.ExportFileName,
              "");
    EXPECT_FALSE(s.UseDesktopPlayer || s.AbsPath || s.ReopenLastLibrary || s.CloseAfterHandOff || s.UseInternalPlayer);
    EXPECT_EQ(s.ExportFormat, 1);
    EXPECT_EQ(s.ExportSongs, 1);
    // No value to convert: the numbers keep what they held.
    EXPECT_EQ(s.WindowLeft, -20);
    EXPECT_EQ(s.WindowTop, 1200);
    EXPECT_EQ(s.Volume, 0);
}

TEST(Settings, DamagedValuesKeepTheirDefaultAndLaterKeysStillRead)
{
    struct TCase {
        const char* lines;
        int lastX, lastY, volume, saveType, saveGrid;
    } cases[] = {
        {"LASTX=abc\r\nLASTY=\r\nVOLUME=12x\r\n", 145, 97, 65535, 1, 1},
        {"LASTX= 5\r\nLASTY=99999999999\r\nVOLUME=\r\n", 145, 97, 65535, 1, 1},
        {"LASTX=-3\r\nLASTY=+4\r\nVOLUME=70000\r\n", -3, 4, 65535, 1, 1},
        {"VOLUME=-5\r\nSAVETYPE=\r\nSAVEGRID=\r\n", 145, 97, 0, 1, 1},
        {"SAVETYPE=2\r\nSAVEGRID=2\r\n", 145, 97, 65535, 2, 2},
        {"SAVETYPE=3\r\nSAVEGRID=4\r\n", 145, 97, 65535, 0, 0},
        {"SAVETYPE=02\r\nSAVEGRID= 3\r\n", 145, 97, 65535, 0, 0},
    };
    for (const auto& c : cases) {
        // The damaged lines come first; keys of every kind follow them.
        std::string text =
            std::string(c.lines) + "OWNER=False\r\nSAVENAME=x.pls\r\nDEFAULTPLAYER=true\r\nABSPATH=True\r\n";
        TSettings s = DefaultSettings("/opt/zarlo/");
        ApplySettingsText(text, s);
        EXPECT_EQ(s.WindowLeft, c.lastX) << c.lines;
        EXPECT_EQ(s.WindowTop, c.lastY) << c.lines;
        EXPECT_EQ(s.Volume, c.volume) << c.lines;
        EXPECT_EQ(s.ExportFormat, c.saveType) << c.lines;
        EXPECT_EQ(s.ExportSongs, c.saveGrid) << c.lines;
        EXPECT_FALSE(s.UseInternalPlayer) << c.lines;
        EXPECT_EQ(s.ExportFileName, "x.pls") << c.lines;
        EXPECT_FALSE(s.UseDesktopPlayer) << "only \"True\" is true";
        EXPECT_TRUE(s.AbsPath);
    }
    // No choice is stored as choice 1, a value that reads back as itself.
    TSettings s;
    s.ExportFormat = 0;
    s.ExportSongs = 0;
    auto lines = SettingsLines(s);
    EXPECT_EQ(lines[15], "SAVETYPE=1");
    EXPECT_EQ(lines[16], "SAVEGRID=1");
}

TEST(Settings, ValueWithALineBreakCannotPlantAKey)
{
    TTempDir dir;
    const std::string f = dir.File("zarlo.ini");
    TSettings s = Sample();
    s.SongDialogFolder = "/home/ana/odd\nAPPATH=/tmp/other-program\n/"; // a folder name may hold line breaks
    s.ExportFileName = "a\rb";
    StoreSettings(f, s);
    TSettings back = DefaultSettings("/opt/zarlo/");
    ASSERT_TRUE(LoadSettings(f, back));
    EXPECT_EQ(back.OtherPlayerPath, "/usr/bin/player");
    EXPECT_EQ(back.SongDialogFolder, "");
    EXPECT_EQ(back.ExportFileName, "");
    EXPECT_EQ(SettingsLines(s).size(), 22u);
}

TEST(Settings, UnreadableFileThrowsAndLeavesTheValuesAlone)
{
    TTempDir dir;
    const std::string f = dir.File("zarlo.ini");
    StoreSettings(f, Sample());
    ::chmod(f.c_str(), 0600);
    int r = RunAsOtherUser([&] {
        TSettings s = DefaultSettings("/opt/zarlo/");
        try {
            LoadSettings(f, s);
            return 1;
        } catch (const TFileError& e) {
            if (e.ErrorCode() != EACCES)
                return 2;
        }
        return s.WindowLeft == 145 && s.SongDialogFolder == "/opt/zarlo/" && s.UseInternalPlayer ? 0 : 3;
    });
    if (r == CannotSwitchUser)
        GTEST_SKIP() << "cannot switch to user id 65534 here";
    EXPECT_EQ(r, 0) << "1: no error, 2: wrong error, 3: values changed";
}

TEST(Settings, FileTooLargeForMemoryThrowsAndLeavesTheValuesAlone)
{
    if (UnderSanitizer)
        GTEST_SKIP() << "sanitizers reserve more address space than the limit";
    TTempDir dir;
    const std::string f = dir.File("zarlo.ini");
    ASSERT_TRUE(MakeSparseFile(f, int64_t{4} << 30));
    const std::string out = RunWithAddressSpaceLimit(uint64_t{1} << 30, [&] {
        TSettings s = Sample();
        std::string text;
        try {
            LoadSettings(f, s);
            text = "loaded";
        } catch (const TFileError& e) {
            text = std::string(e.what()) + " / " + std::strerror(e.ErrorCode());
        } catch (const std::exception& e) {
            text = std::string("other exception: ") + e.what();
        }
        return text + (Dump(s) == Dump(Sample()) ? "" : " (values changed)");
    });
    EXPECT_EQ(out, "Not enough memory to load " + f + " / " + std::strerror(ENOMEM));
}

TEST(Settings, CharsetKeysKeepTheirDefaultsInOlderFilesAndRoundTrip)
{
    struct TCase {
        const char* Text;
        bool ID3v2;
        const char* Charset;
        const char* LibCharset = "CP1252";
    };
    const TCase cases[] = {
        {"[ZARLO]\r\nOWNER=True\r\n", true, ""}, // written before the keys existed
        {"[ZARLO]\r\nID3V2=\r\nLIBCHARSET=\r\n", true, ""},
        {"[ZARLO]\r\nID3V2=False\r\nTAGCHARSET=CP1251\r\nLIBCHARSET=CP1251\r\n", false, "CP1251", "CP1251"},
        {"[ZARLO]\r\nID3V2=yes\r\n", false, ""},
        {"[ZARLO]\r\nID3V2=True\r\nTAGCHARSET=ISO-8859-7\r\n", true, "ISO-8859-7"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        TSettings s = DefaultSettings("/opt/zarlo/");
        ApplySettingsText(c.Text, s);
        EXPECT_EQ(s.ID3v2, c.ID3v2);
        EXPECT_EQ(s.TagCharset, c.Charset);
        EXPECT_EQ(s.LibCharset, c.LibCharset);
        TTempDir dir;
        StoreSettings(dir.File("zarlo.ini"), s);
        TSettings back = DefaultSettings("/opt/zarlo/");
        back.ID3v2 = !c.ID3v2;
        ASSERT_TRUE(LoadSettings(dir.File("zarlo.ini"), back));
        EXPECT_EQ(back.ID3v2, c.ID3v2);
        EXPECT_EQ(back.TagCharset, c.Charset);
        EXPECT_EQ(back.LibCharset, c.LibCharset);
    }
}
