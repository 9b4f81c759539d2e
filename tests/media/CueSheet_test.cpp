// CUE sheets: what a sheet's text gives and what makes it unusable; an
// album of three tones in one FLAC file with a .cue beside it and with the
// same sheet as its CUESHEET tag, each made three songs by the import, the
// big file not added; damaged sheets named in the import's message.
#include "media/CueSongs.h"

#include "decoder/RunProgram.h"
#include "media/FolderImport.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace zarlo;
using namespace zarlo::test;
using zarlo::dectest::RunProgram;
namespace fs = std::filesystem;

namespace {

// Takes one sheet for an album of three 2-second tones through parsing and import. Parsing is
// tested on text alone: fields, track spans, problems and the conversion of 8-bit text. Then
// CueAlbum builds the audio with sox and flac, and its ImportFolder runs the scan, PreferCueSheets
// and ImportFilesOnPool in that order on an empty library. The starts in the sheet must agree with
// the tone lengths, as ExpectTheThreeTracks counts in steps of 2000 ms.
const char* const AlbumSheet =
    "REM GENRE Ambient\r\n"
    "PERFORMER \"The Tones\"\r\n"
    "TITLE \"Three & Sines\"\r\n"
    "FILE \"album.wav\" WAVE\r\n"
    "  TRACK 01 AUDIO\r\n"
    "    TITLE \"Low\"\r\n"
    "    INDEX 01 00:00:00\r\n"
    "  TRACK 02 AUDIO\r\n"
    "    TITLE \"Middle\"\r\n"
    "    PERFORMER \"Guest\"\r\n"
    "    INDEX 00 00:01:70\r\n"
    "    INDEX 01 00:02:00\r\n"
    "  track 03 audio\r\n"
    "    title High\r\n"
    "    index 01 00:04:00\r\n";

} // namespace

TEST(CueSheet, TheTextGivesTheAlbumAndEachTracksStart)
{
    // The sheet mixes quoted and bare text, capital and small keywords and CRLF line ends, so the
    // checks below cover all of these.
    const TCueSheet sheet = ParseCueSheet(AlbumSheet, "CP1252");
    EXPECT_TRUE(sheet.Problems.empty());
    EXPECT_EQ(sheet.Title, "Three & Sines");
    EXPECT_EQ(sheet.Performer, "The Tones");
    EXPECT_EQ(sheet.Genre, "Ambient");
    EXPECT_EQ(sheet.Files, std::vector<std::string>{"album.wav"});
    ASSERT_EQ(sheet.Tracks.size(), 3u);
    EXPECT_EQ(sheet.Tracks[1].Title, "Middle");
    EXPECT_EQ(sheet.Tracks[1].Performer, "Guest");
    EXPECT_EQ(sheet.Tracks[2].Title, "High");
    const std::vector<TCueSpan> spans = CueSpansOfFile(sheet, "album.wav");
    ASSERT_EQ(spans.size(), 3u);
    // A track ends at the next one's INDEX 01, not at its INDEX 00: 00:01:70 would be 1000 + 70 *
    // 1000 / 75 = 1933 ms, but the first span ends at 2000. The last EndMs is 0, which stands for
    // the end of the file.
    EXPECT_EQ((std::vector<int64_t>{spans[0].StartMs, spans[0].EndMs, spans[1].StartMs, spans[1].EndMs,
                                    spans[2].StartMs, spans[2].EndMs}),
              (std::vector<int64_t>{0, 2000, 2000, 4000, 4000, 0}));
    // A frame is 1/75 s: 01:02:37 starts at 62 s and 37 frames.
    EXPECT_EQ(CueFrameMs((62 * 75) + 37), 62493);
}

TEST(CueSheet, BrokenSheetsNameWhatIsWrongAndAn8BitSheetIsRead)
{
    struct TCase {
        const char* Name;
        std::string Text;
        std::string Problem; // "" when the sheet can be used
    } cases[] = {
        {"no FILE", "TITLE x\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", "The sheet has no FILE line."},
        {"starts out of order",
         "FILE a.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:05:00\nTRACK 02 AUDIO\nINDEX 01 00:02:00\n",
         "The indexes of track 2 are out of order."},
        {"INDEX 00 after INDEX 01", "FILE a.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:01:00\nINDEX 00 00:03:00\n",
         "The indexes of track 1 are out of order."},
        {"a track without a start", "FILE a.wav WAVE\nTRACK 01 AUDIO\nTITLE t\n", "Track 1 has no INDEX 01 line."},
        {"a time that is none", "FILE a.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:99:00\n",
         "Track 1 has an index that is no time."},
        {"no track", "FILE a.wav WAVE\n", "The sheet has no TRACK line."},
        {"bytes of no sheet", std::string("\0\xff\"\n\"TRACK\nINDEX\n", 16), "The sheet has no FILE line."},
        {"CP1252 names", "FILE \"Caf\xE9.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"\x80 Caf\xE9\"\nINDEX 01 00:00:00\n", ""},
    };
    for (const TCase& c : cases) {
        const TCueSheet sheet = ParseCueSheet(c.Text, "CP1252");
        if (c.Problem.empty()) {
            EXPECT_TRUE(sheet.Problems.empty()) << c.Name;
        } else {
            // ASSERT, since front() of an empty list is undefined. Only the first problem is
            // compared; a sheet may have more.
            ASSERT_FALSE(sheet.Problems.empty()) << c.Name;
            EXPECT_EQ(sheet.Problems.front(), c.Problem) << c.Name;
        }
    }
    // Index 7 is the CP1252 case, so a case added before it would shift it.
    const TCueSheet latin = ParseCueSheet(cases[7].Text, "CP1252");
    EXPECT_TRUE(latin.Converted);
    EXPECT_EQ(latin.Files.front(), "Caf\xC3\xA9.wav");
    // 0x80 is the euro sign in CP1252, which is E2 82 AC in UTF-8; in Latin-1 it would be a
    // control character, so this tells the two sets apart.
    EXPECT_EQ(latin.Tracks.front().Title, "\xE2\x82\xAC Caf\xC3\xA9");
}

namespace {

// Leaves two folders: beside, with album.flac and album.cue, and inside, where album.flac carries
// the sheet as a tag. The sheet names album.wav, which is in neither, so the import has to settle
// on the FLAC file. A missing tool fails these tests and does not skip them.
class CueAlbum : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string wav = Dir.File("album.wav");
        std::vector<std::string> parts;
        for (const char* hz : {"440", "660", "990"}) {
            parts.push_back(Dir.File(std::string(hz) + ".wav"));
            ASSERT_EQ(RunProgram({"sox", "-n", "-r", "44100", "-b", "16", "-c", "2", parts.back(), "synth", "2", "sine",
                                  hz, "vol", "0.5"}),
                      0)
                << "sox is needed for the album";
        }
        // The tones are joined in the sheet's order, 2 s each, which puts the tracks at 0, 2 and 4
        // s.
        ASSERT_EQ(RunProgram({"sox", parts[0], parts[1], parts[2], wav}), 0);
        fs::create_directories(Dir.File("beside"));
        fs::create_directories(Dir.File("inside"));
        ASSERT_EQ(RunProgram({"flac", "-s", "-o", Dir.File("beside/album.flac"), wav}), 0) << "flac is needed";
        WriteBytes(Dir.File("beside/album.cue"), AlbumSheet);
        WriteBytes(Dir.File("sheet.cue"), AlbumSheet);
        ASSERT_EQ(RunProgram({"flac", "-s", "--tag-from-file=CUESHEET=" + Dir.File("sheet.cue"), "-o",
                              Dir.File("inside/album.flac"), wav}),
                  0);
        // Needed only while flac read it into the tag.
        fs::remove(Dir.File("sheet.cue"));
        for (const std::string& p : parts)
            fs::remove(p);
        fs::remove(wav);
    }

    // The songs a folder import of folder adds to an empty library.
    TLibrary ImportFolder(const std::string& folder, TFolderImportResult* result = nullptr)
    {
        TLibrary lib;
        TEntryPage page;
        // *.cue is in the list so that the scan returns the sheets along with the songs.
        const TFolderScan scan = ScanSongFolder(folder, TSongFileTypes::FromPatterns("*.cue;*.flac;*.mp3"));
        const std::vector<std::string> files = PreferCueSheets(scan.Files, "CP1252", false);
        const TFolderImportResult r = ImportFilesOnPool(page, lib, files, TFolderPath{}, TTagOptions{}, 2);
        if (result)
            *result = r;
        return lib;
    }

    TTempDir Dir;
};

void ExpectTheThreeTracks(const TLibrary& lib, const std::string& file)
{
    // ASSERT leaves this function before SongAt is asked for rows that are not there.
    ASSERT_EQ(lib.Count(), 3);
    const char* titles[] = {"Low", "Middle", "High"};
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        const TSong s = lib.SongAt(r);
        EXPECT_EQ(s.Path, file);
        EXPECT_EQ(s.Title, titles[r]);
        // A track's own PERFORMER wins; the others take the album's.
        EXPECT_EQ(s.Author, r == 1 ? "Guest" : "The Tones");
        EXPECT_EQ(s.Album, "Three & Sines");
        EXPECT_EQ(s.Track, r + 1);
        EXPECT_EQ(s.StartMs, 2000 * r);
        EXPECT_EQ(s.EndMs, r == 2 ? 0 : 2000 * (r + 1));
        // For the last track the sheet gives no end, so its length has to come from the file: 6000
        // - 4000 = 2000.
        EXPECT_EQ(s.LengthMs, 2000);
        EXPECT_EQ(s.Info, "0:2");
    }
}

} // namespace

TEST_F(CueAlbum, ASheetBesideTheFileMakesThreeSongsAndTheBigFileIsNotAdded)
{
    ExpectTheThreeTracks(ImportFolder(Dir.File("beside")), Dir.File("beside/album.flac"));
    // Given one by one, the file brings the sheet beside it; the sheet
    // alone gives the same.
    for (const std::string& given : {Dir.File("beside/album.flac"), Dir.File("beside/album.cue")}) {
        TLibrary lib;
        TEntryPage page;
        // true is passed for files given one by one, where the sheet beside a file has to be
        // brought in; ImportFolder passes false, as its scan lists the sheets itself.
        ImportFilesOnPool(page, lib, PreferCueSheets({given}, "CP1252", true), TFolderPath{}, TTagOptions{}, 1);
        ExpectTheThreeTracks(lib, Dir.File("beside/album.flac"));
    }
}

// No .cue file lies in this folder, so the three songs can only come from the tag.
TEST_F(CueAlbum, ACuesheetTagMakesThreeSongs)
{
    ExpectTheThreeTracks(ImportFolder(Dir.File("inside")), Dir.File("inside/album.flac"));
}

TEST_F(CueAlbum, DamagedSheetsAreNamedInTheImportsMessage)
{
    struct TCase {
        const char* Name;
        std::string Sheet;
        std::string Reason;
    } cases[] = {
        {"no FILE", "TRACK 01 AUDIO\nINDEX 01 00:00:00\n", "The sheet has no FILE line."},
        {"out of order", "FILE album.flac WAVE\nTRACK 01 AUDIO\nINDEX 01 00:04:00\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n",
         "The indexes of track 2 are out of order."},
        {"a missing file", "FILE gone.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n",
         "the file \"gone.wav\" it names is missing."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string sheet = Dir.File("beside/damaged.cue");
        WriteBytes(sheet, c.Sheet);
        TLibrary lib;
        TEntryPage page;
        const TFolderImportResult r = ImportFilesOnPool(page, lib, {sheet}, TFolderPath{}, TTagOptions{}, 1);
        ASSERT_EQ(r.Skipped, 1u);
        EXPECT_EQ(r.FirstSkipped[0].Reason, "The CUE sheet " + sheet + " cannot be used: " + c.Reason);
        // album.flac lies beside the sheet, and one case names it, yet a sheet with problems must
        // add nothing.
        EXPECT_TRUE(LibraryIsEmpty(lib));
    }
    // A CP1252 sheet is read in that character set.
    WriteBytes(Dir.File("beside/album.cue"),
               "TITLE \"Caf\xE9\"\nFILE album.flac WAVE\nTRACK 01 AUDIO\n"
               "TITLE \"\x80\"\nINDEX 01 00:00:00\n");
    // Otherwise the folder import would also find the last damaged sheet.
    fs::remove(Dir.File("beside/damaged.cue"));
    TFolderImportResult read;
    const TLibrary lib = ImportFolder(Dir.File("beside"), &read);
    EXPECT_EQ(EightBitSheetsMessage(read, "CP1252"),
              "These CUE sheets are not UTF-8 and were read as CP1252:\n" + Dir.File("beside/album.cue"));
    ASSERT_EQ(lib.Count(), 1);
    EXPECT_EQ(lib.SongAt(0).Title, "\xE2\x82\xAC");
    EXPECT_EQ(lib.SongAt(0).Album, "Caf\xC3\xA9");
}
