// Loading and storing the twenty-eight settings.
#include "common/AtomicFile.h"
#include "common/FileError.h"
#include "common/FileReader.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "common/TextTable.h"
#include "settings/Settings.h"
#include "support/MemoryLimit.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace zarlo;
using namespace zarlo::test;

namespace {

// Every field as one text, for comparing two TSettings in one assertion.
std::string Dump(const TSettings& s)
{
    // One line per setting, so a failed comparison prints two readable blocks and the differing
    // key stands out in them.
    std::string out;
    for (const auto& line : SettingsLines(s))
        out += line + "\n";
    // SettingsLines maps choice 0 to 1; show the stored numbers as they are.
    return out + "choices " + std::to_string(s.ExportFormat) + "/" + std::to_string(s.ExportSongs);
}

// Values chosen to differ from DefaultSettings wherever a test relies on telling "read from the
// file" from "left at the default". ID3v2 and TagCharset are not set here and keep their defaults;
// the charset test near the end varies those two.
TSettings Sample()
{
    TSettings s = DefaultSettings("/opt/zarlo/");
    // A name with a letter outside ASCII, so the folder must come back byte for byte and not
    // merely as plain text.
    s.SongDialogFolder = "/home/ana/Música/";
    s.LibraryDialogFolder = "/home/ana/libraries/";
    s.ListDialogFolder = "/home/ana/lists/";
    s.UseDesktopPlayer = false;
    s.AbsPath = false;
    s.ReopenLastLibrary = false;
    s.CloseAfterHandOff = true;
    s.OtherPlayerPath = "/usr/bin/player";
    // Holds a blank and punctuation inside the value, which must survive storing unquoted.
    s.OtherPlayerArguments = "--queue ###";
    s.LastLibrary = "/home/ana/libraries/all.zlb";
    s.AltDrive = "E";
    // A negative position is a legal value: the number is signed, and a window may lie partly left
    // of the screen.
    s.WindowLeft = -20;
    s.WindowTop = 1200;
    s.UseInternalPlayer = false;
    // The lowest volume that is accepted. The unreadable-value test below shows both borders from
    // outside, with -1 and 65536 refused.
    s.Volume = 0;
    // The two choices get different numbers, so swapping their keys in the store or the load would
    // show.
    s.ExportFormat = 2;
    s.ExportSongs = 3;
    s.ExportFileName = "/home/ana/out page.html";
    s.LibCharset = "CP1250";
    s.Arrange = true;
    s.ReplayGain = TSettings::ReplayGainAlbum;
    s.WriteTags = true;
    s.ExportRelativePaths = true;
    s.Resume = false;
    // UTF-8 bytes written as escapes. A hex escape runs on as long as hex digits follow, so it
    // matters that the next characters here are "t" and ".", which end it.
    s.ResumeSong = "/m/\xc3\xa9t\xc3\xa9.mp3";
    s.ResumePosition = 12300;
    return s;
}

} // namespace

TEST(Settings, DefaultsWithoutAFile)
{
    TTempDir dir;
    TSettings s = DefaultSettings("/opt/zarlo/");
    // False means that there was no file. It is not an error, and the values passed in stay as
    // they were, which the checks below confirm.
    EXPECT_FALSE(LoadSettings(dir.File("zarlo.ini"), s));
    EXPECT_EQ(s.SongDialogFolder, "/opt/zarlo/");
    EXPECT_EQ(s.LibraryDialogFolder, "/opt/zarlo/");
    EXPECT_EQ(s.ListDialogFolder, "/opt/zarlo/");
    EXPECT_TRUE(s.UseDesktopPlayer && s.AbsPath && s.ReopenLastLibrary && s.UseInternalPlayer);
    EXPECT_FALSE(s.CloseAfterHandOff || s.Arrange);
    // The joined text is empty only if each of the five parts is empty, so one assertion covers
    // them all.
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
    // The raw bytes are compared, which pins the section line, the order of the keys, the CRLF
    // line ends and the spelling True/False. Empty values are written too: TAGCHARSET= has its
    // line, since an absent key and an empty one load differently.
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
              "ARRANGE=True\r\n"
              "REPLAYGAIN=Album\r\n"
              "WRITETAGS=True\r\n"
              "SAVERELATIVE=True\r\n"
              "RESUME=False\r\n"
              "LASTSONG=/m/\xc3\xa9t\xc3\xa9.mp3\r\n"
              "LASTPOS=12300\r\n");
    // Starts from another program folder than any stored path, so a folder key that was not read
    // would show up as "/elsewhere/".
    TSettings back = DefaultSettings("/elsewhere/");
    ASSERT_TRUE(LoadSettings(f, back));
    EXPECT_EQ(Dump(back), Dump(s));

    // The defaults survive a store and a load as well (every boolean flips
    // against Sample, and empty texts stay empty).
    const TSettings d = DefaultSettings("/opt/zarlo/");
    // Stores over the existing file, which must replace the old content. Were the new lines added
    // after the old ones, the first line of each key would still give Sample's values.
    StoreSettings(f, d);
    // Starts from Sample and not from the defaults: LASTLIB= with nothing after it has to clear
    // the path that is already held, whereas a missing LASTLIB line would keep it.
    back = Sample();
    ASSERT_TRUE(LoadSettings(f, back));
    EXPECT_EQ(Dump(back), Dump(d));
}

TEST(Settings, AbsentKeysKeepWhatTheyHeldWithoutAWord)
{
    TTempDir dir;
    const std::string f = dir.File("zarlo.ini");
    WriteBytes(f, "[ZARLO]\r\n");
    TSettings s = Sample();
    // Filled beforehand to show that LoadSettings empties the list itself and does not append to
    // what a caller left in it.
    std::vector<std::string> reset = {"stale"};
    ASSERT_TRUE(LoadSettings(f, s, &reset));
    EXPECT_EQ(Dump(s), Dump(Sample()));
    EXPECT_TRUE(reset.empty());
}

// Every key of a whole file given a value that cannot be read: that key
// alone takes its default and is named, the other keys are read as written.
TEST(Settings, EachUnreadableValueTakesItsKeysDefaultAndIsNamed)
{
    struct TKey {
        const char* Key;
        const char* OutOfRange; // null: a text, any value goes
        // True where an empty value counts as unreadable. It is false for texts, for which empty
        // is a value of its own, and also for SAVETYPE, SAVEGRID and ID3V2, whose blank is
        // accepted without being named.
        bool BlankIsUnreadable;
    };
    // The values sit close to what is legal. Booleans must be exactly True or False, so "true",
    // "1" and "False " with a trailing blank all fail. -2147483649 is one below the smallest
    // 32-bit number, and 65536 one above the highest volume. A key with two bad values to try has
    // two rows.
    const TKey keys[] = {
        {"MP3LASTDIR", nullptr, false},  {"S/LLASTDIR", nullptr, false}, {"PLSLASTDIR", nullptr, false},
        {"DEFAULTPLAYER", "true", true}, {"ABSPATH", "1", true},         {"AUTOLOAD", "Yes", true},
        {"AUTOCLOSE", "TRUE", true},     {"APPATH", nullptr, false},     {"APLINE", nullptr, false},
        {"LASTLIB", nullptr, false},     {"ALTDRIVE", nullptr, false},   {"LASTX", "99999999999", true},
        {"LASTY", "-2147483649", true},  {"OWNER", "False ", true},      {"VOLUME", "65536", true},
        {"VOLUME", "-1", true},          {"SAVETYPE", "5", false},       {"SAVEGRID", "0", false},
        {"SAVENAME", nullptr, false},    {"ID3V2", "yes", false},        {"TAGCHARSET", nullptr, false},
        {"LIBCHARSET", nullptr, false},  {"ARRANGE", "true", true},      {"REPLAYGAIN", "track", true},
        {"REPLAYGAIN", "1", true},       {"WRITETAGS", "yes", true},     {"SAVERELATIVE", "yes", true},
    };
    const std::vector<std::string> sample = SettingsLines(Sample());
    const std::vector<std::string> defaults = SettingsLines(DefaultSettings("/opt/zarlo/"));
    // The length is given because the bytes include a zero; without it the string would end there
    // and hold three bytes instead of six.
    const std::string garbage("\x01\xfe\x7f\x00zz", 6);
    for (const TKey& k : keys) {
        // The "=" is part of the search, so the whole key has to match. The index found serves for
        // sample, defaults and got alike, because SettingsLines gives its lines in a fixed order.
        // A key that is not found yields sample.size(), which the assertion below stops before it
        // is used as an index.
        const size_t i = std::find_if(sample.begin(), sample.end(),
                                      [&](const std::string& l) { return l.rfind(std::string(k.Key) + "=", 0) == 0; }) -
                         sample.begin();
        ASSERT_LT(i, sample.size()) << k.Key;
        // The garbage is unreadable for texts as well, so a text key can also fall back to its
        // default. The blank depends on the key.
        std::vector<std::pair<std::string, bool>> values = {{garbage, true}, {"", k.BlankIsUnreadable}};
        if (k.OutOfRange)
            values.emplace_back(k.OutOfRange, true);
        for (const auto& [value, unreadable] : values) {
            SCOPED_TRACE(std::string(k.Key) + "=" + value);
            std::vector<std::string> lines = sample;
            // Only this line is changed; the rest of the file stays that of Sample.
            lines[i] = std::string(k.Key) + "=" + value;
            std::string text = "[ZARLO]\r\n";
            for (const std::string& l : lines)
                text += l + "\r\n";
            // Begins with the defaults, so a Sample value found afterwards can only have come from
            // the text.
            TSettings s = DefaultSettings("/opt/zarlo/");
            const std::vector<std::string> reset = ApplySettingsText(text, s);
            const std::vector<std::string> got = SettingsLines(s);
            // One bad line must not disturb its neighbours: each other key still gives the value
            // written for it.
            for (size_t j = 0; j < got.size(); ++j) {
                if (j != i) {
                    EXPECT_EQ(got[j], sample[j]);
                }
            }
            if (unreadable) {
                // Compared as a whole list, so a second name or a repeated one fails too.
                EXPECT_EQ(reset, std::vector<std::string>{k.Key});
                EXPECT_EQ(got[i], defaults[i]);
            } else {
                // Here the blank was accepted, and the caller has nothing to report to the user.
                EXPECT_TRUE(reset.empty());
            }
        }
    }
}

TEST(Settings, ADamagedFileNamesItsMissingKeysAndReadsNoCutLine)
{
    std::string random(600, '\0');
    // Scrambled but repeatable bytes, so a failure can be reproduced. The byte comes from bits 13
    // to 20 of the product: i = 0 gives 0, and i = 1 gives 2654435761 >> 13 = 324027, whose low
    // byte is 187.
    for (size_t i = 0; i < random.size(); ++i)
        random[i] = static_cast<char>((i * 2654435761u) >> 13);
    const std::string whole = [] {
        std::string t = "[ZARLO]\r\n";
        for (const std::string& l : SettingsLines(Sample()))
            t += l + "\r\n";
        return t;
    }();
    // The cuts below count from here. owner + 8 ends the text after "OWNER=Fa", in the middle of
    // the value; owner + 13 takes in the 11 characters of "OWNER=False" and its CRLF. The 9
    // dropped in the last case are "[ZARLO]" and its CRLF.
    const size_t owner = whole.find("OWNER=False");
    struct TCase {
        const char* Name;
        std::string Text;
        // OWNER is the 14th of the 28 keys. A cut inside its line leaves 13 readable ones, so 28 -
        // 13 = 15 are named.
        size_t Reset; // how many keys are named
        // The default is true and Sample stores False, so false here proves that the OWNER line
        // was read.
        bool InternalPlayer;
    } cases[] = {
        {"random bytes", random, 28, true},
        {"empty", "", 28, true},
        {"cut inside OWNER", whole.substr(0, owner + 8), 15, true},
        // Cut at a line end, it looks like an older version's file: the keys
        // after OWNER keep their defaults without a word.
        {"cut after OWNER's line", whole.substr(0, owner + 13), 0, false},
        {"no section line", whole.substr(9), 0, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSettings s = DefaultSettings("/opt/zarlo/");
        const std::vector<std::string> reset = ApplySettingsText(c.Text, s);
        EXPECT_EQ(reset.size(), c.Reset);
        EXPECT_EQ(s.UseInternalPlayer, c.InternalPlayer);
        // Bytes of a damaged file must not pass for unknown keys, or the next store would write
        // them back into the new file.
        EXPECT_TRUE(s.NewerKeys.empty());
    }
    // Cut inside OWNER's line: the keys before it were read, those after not.
    TSettings s = DefaultSettings("/opt/zarlo/");
    const auto reset = ApplySettingsText(whole.substr(0, owner + 8), s);
    // The names come in the order of the keys, so the first one tells where the damage begins.
    EXPECT_EQ(reset.front(), "OWNER");
    EXPECT_EQ(s.OtherPlayerPath, "/usr/bin/player");
    // VOLUME follows the cut, so the default stands and not Sample's 0.
    EXPECT_EQ(s.Volume, 65535);
}

TEST(Settings, KeysOfANewerVersionAreWrittenBackAsTheyWere)
{
    TTempDir dir;
    const std::string f = dir.File("zarlo.ini");
    // Mixes what is kept with what is not. A value may itself hold "=", as in on=off. The second
    // FUTURE_MODE is dropped because the first line of a key counts, and "not a key" and the other
    // section line are dropped for having no "=".
    WriteBytes(f,
               "[ZARLO]\r\nOWNER=True\r\nFUTURE_MODE=on=off\r\nVOLUME=7\r\nFUTURE_MODE=second\r\n"
               "LATER/PATH=/home/ana/x y\r\nnot a key\r\n[OTHER]\r\n");
    TSettings s = DefaultSettings("/opt/zarlo/");
    std::vector<std::string> reset;
    ASSERT_TRUE(LoadSettings(f, s, &reset));
    // Most keys are absent here, yet none is named: the file has its section line and ends with a
    // whole line, so it is not taken for damaged.
    EXPECT_TRUE(reset.empty());
    EXPECT_EQ(s.NewerKeys, (std::vector<std::string>{"FUTURE_MODE=on=off", "LATER/PATH=/home/ana/x y"}));
    StoreSettings(f, s);
    const std::string text = ReadBytes(f);
    // After every key of this version, as the file held them.
    const std::string newer = "FUTURE_MODE=on=off\r\nLATER/PATH=/home/ana/x y\r\n";
    ASSERT_GT(text.size(), newer.size());
    EXPECT_EQ(text.substr(text.size() - newer.size()), newer) << text;
    // Counts lines to catch duplicates: 1 section line, 28 known keys and 2 kept ones make 31.
    EXPECT_EQ(size_t(std::count(text.begin(), text.end(), '\n')), 1 + SettingsLines(DefaultSettings("")).size() + 2)
        << text;
    TSettings back = DefaultSettings("/opt/zarlo/");
    ASSERT_TRUE(LoadSettings(f, back, &reset));
    // A second round must neither lose the kept lines nor double them.
    EXPECT_EQ(back.NewerKeys, s.NewerKeys);
    EXPECT_EQ(back.Volume, 7);
}

TEST(Settings, NoChoiceIsStoredAsChoiceOne)
{
    TSettings s;
    s.ExportFormat = 0;
    s.ExportSongs = 0;
    auto lines = SettingsLines(s);
    // Positions count from 0, so 15 and 16 are the 16th and 17th lines. A new key put before them
    // would move both.
    EXPECT_EQ(lines[15], "SAVETYPE=1");
    EXPECT_EQ(lines[16], "SAVEGRID=1");
}

TEST(Settings, ValueWithALineBreakCannotPlantAKey)
{
    TTempDir dir;
    const std::string f = dir.File("zarlo.ini");
    TSettings s = Sample();
    s.SongDialogFolder = "/home/ana/odd\nAPPATH=/tmp/other-program\n/"; // a folder name may hold line breaks
    // A lone CR ends a line for the reader as well, so it needs the same treatment as LF.
    s.ExportFileName = "a\rb";
    StoreSettings(f, s);
    TSettings back = DefaultSettings("/opt/zarlo/");
    ASSERT_TRUE(LoadSettings(f, back));
    // MP3LASTDIR is written before APPATH, and the first line of a key wins. Had the folder been
    // written as it is, the planted APPATH line would have been the one read.
    EXPECT_EQ(back.OtherPlayerPath, "/usr/bin/player");
    // A value with a line break is stored empty and not shortened, since a part of a path would
    // name some other place.
    EXPECT_EQ(back.SongDialogFolder, "");
    EXPECT_EQ(back.ExportFileName, "");
    EXPECT_EQ(SettingsLines(s).size(), 28u);
}

TEST(Settings, UnreadableFileThrowsAndLeavesTheValuesAlone)
{
    TTempDir dir;
    const std::string f = dir.File("zarlo.ini");
    StoreSettings(f, Sample());
    ::chmod(f.c_str(), 0600);
    // The body reports through its return code, and the assertions are made on that code after the
    // call.
    int r = RunAsOtherUser([&] {
        TSettings s = DefaultSettings("/opt/zarlo/");
        try {
            LoadSettings(f, s);
            return 1;
        } catch (const TFileError& e) {
            if (e.ErrorCode() != EACCES)
                return 2;
        }
        // Sample was stored with other values for all three fields, so a load that had filled in
        // some of them before failing would be noticed.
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
    // A sparse file has the size without taking the disk space. The 64-bit type is needed because
    // 4 << 30 does not fit in an int.
    ASSERT_TRUE(MakeSparseFile(f, int64_t{4} << 30));
    // The file is four times as large as the address space allowed, so reading it whole cannot
    // succeed. The outcome comes back as text, which lets one comparison check the message, the
    // error code and the values.
    const std::string out = RunWithAddressSpaceLimit(uint64_t{1} << 30, [&] {
        TSettings s = Sample();
        std::string text;
        try {
            LoadSettings(f, s);
            text = "loaded";
        } catch (const TFileError& e) {
            // The failed allocation has to arrive as a TFileError like other load errors; the
            // handler below makes a different exception type visible in the result.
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
        // What LibCharset falls back to when its key is absent or blank. Unlike TagCharset, it
        // does not stay empty.
        const char* LibCharset = "CP1252";
    };
    const TCase cases[] = {
        {"[ZARLO]\r\nOWNER=True\r\n", true, ""}, // written before the keys existed
        {"[ZARLO]\r\nID3V2=\r\nLIBCHARSET=\r\n", true, ""},
        {"[ZARLO]\r\nID3V2=False\r\nTAGCHARSET=CP1251\r\nLIBCHARSET=CP1251\r\n", false, "CP1251", "CP1251"},
        {"[ZARLO]\r\nID3V2=yes\r\n", true, ""}, // unreadable: the default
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
        // Set to the opposite first, so the check below passes only if ID3V2 was really stored and
        // read.
        back.ID3v2 = !c.ID3v2;
        ASSERT_TRUE(LoadSettings(dir.File("zarlo.ini"), back));
        EXPECT_EQ(back.ID3v2, c.ID3v2);
        EXPECT_EQ(back.TagCharset, c.Charset);
        EXPECT_EQ(back.LibCharset, c.LibCharset);
    }
}

TEST(Settings, NoKeyBeginsWithTheNameOfAnother)
{
    // A key is found by the start of its line: RESUME must not read the
    // line of a key that begins with it.
    std::vector<std::string> keys;
    // The key is what stands before the first "=", as a value may contain more of them.
    for (const std::string& l : SettingsLines(DefaultSettings("/opt/zarlo/")))
        keys.push_back(l.substr(0, l.find('=')));
    // Each pair is tried in both directions. rfind with position 0 tests only the start of b, so
    // LASTX and LASTY pass although they share their first letters.
    for (const std::string& a : keys)
        for (const std::string& b : keys)
            EXPECT_TRUE(a == b || b.rfind(a, 0) != 0) << b << " begins with " << a;
    TSettings s = DefaultSettings("/opt/zarlo/");
    s.Resume = false;
    s.ResumeSong = "/m/a.mp3";
    std::string text = "[ZARLO]\r\n";
    for (const std::string& l : SettingsLines(s))
        text += l + "\r\n";
    TSettings back = DefaultSettings("/opt/zarlo/");
    // A whole, undamaged file names no key at all.
    EXPECT_TRUE(ApplySettingsText(text, back).empty());
    EXPECT_FALSE(back.Resume);
    EXPECT_EQ(back.ResumeSong, "/m/a.mp3");
}
