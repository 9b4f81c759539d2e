// The library table's row rules and the library file: byte layout, round
// trips up to each field's capacity, damaged files, and failures that must
// leave the table or the old file whole.
#include "common/FileError.h"
#include "common/TextTable.h"
#include "library/LibraryFile.h"
#include "support/MemoryLimit.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <sys/mount.h>
#include <sys/stat.h>

using namespace zarlo;
using namespace zarlo::test;

namespace {

// Ends in a slash, so a fixture's file name can be appended directly.
const std::string DataDir = std::string(ZARLO_TEST_DATA) + "/library/";

using TRow = std::array<std::string, LibraryFieldCount>;

// A new TLibrary already has one blank row, so the first record goes into row 0 and only later
// ones call AddBlank, which returns the new row's index. An empty list therefore gives a table
// with one blank row, not none.
TLibrary MakeTable(const std::vector<TRow>& rows)
{
    TLibrary t;
    for (size_t r = 0; r < rows.size(); ++r) {
        int row = r == 0 ? 0 : t.AddBlank();
        for (int c = 0; c < LibraryFieldCount; ++c)
            t.SetText(row, c, rows[r][static_cast<size_t>(c)]);
    }
    return t;
}

// Text takes the column first and the row second, the reverse of SetText. Both are plain ints, so
// swapped arguments still compile.
TRow RowOf(const TLibrary& t, int row)
{
    TRow out;
    for (int c = 0; c < LibraryFieldCount; ++c)
        out[static_cast<size_t>(c)] = t.Text(c, row);
    return out;
}

// Must match three-records.zlb field for field, in column order: title, author, info, mark, path,
// folders 1 to 3. The second row has multi-byte characters, so its byte lengths differ from its
// character counts: "Été" is 3 characters but 5 bytes.
const std::vector<TRow> ThreeRecords = {
    TRow{"Morning Song", "Ana Lima", "3:25", "n", "/music/ana/morning song.mp3", "Pop", "Ana Lima", "First Album"},
    TRow{"Été", "Zoë Ørsted", "4 min 5 sec", "y", "/music/zoë/été.mp3", "Chanson", "", ""},
    TRow{"Loose", "", "", "n", "loose.mp3", "", "", ""},
};

} // namespace

TEST(LibraryFile, LoadsRecordsInFileOrderAndSavesTheSameBytes)
{
    TLibrary t;
    ASSERT_TRUE(LoadLibrary(t, DataDir + "three-records.zlb"));
    ASSERT_EQ(t.Count(), 3);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(RowOf(t, r), ThreeRecords[static_cast<size_t>(r)]) << "row " << r;
        // The record's eight fields are columns 0 to 7. Column 8 lies just past them and must read
        // as empty text.
        EXPECT_EQ(t.Text(8, r), "");
    }
    // The fixture's bytes after each text are zero, as a save writes them.
    EXPECT_EQ(EncodeLibrary(t), ReadBytes(DataDir + "three-records.zlb"));

    TTempDir dir;
    SaveLibrary(t, dir.File("copy.zlb"));
    EXPECT_EQ(ReadBytes(dir.File("copy.zlb")), ReadBytes(DataDir + "three-records.zlb"));
}

TEST(LibraryFile, RecordLayoutPutsEachFieldAtItsOffset)
{
    TLibrary t = MakeTable({TRow{"t", "au", "inf", "y", "/p", "f1", "f2", "f3"}});
    std::string b = EncodeLibrary(t);
    ASSERT_EQ(b.size(), 534u);
    // A field is one length byte followed by room for its longest text, so each offset is the last
    // one plus capacity plus 1: title 0 + 1 + 50 = 51, info 102 + 1 + 20 = 123, mark 123 + 1 + 1 =
    // 125, path 125 + 1 + 255 = 381. Three folders of 51 bytes each then end the record at 534.
    struct {
        size_t offset;
        std::string text;
    } fields[] = {{0, "t"}, {51, "au"}, {102, "inf"}, {123, "y"}, {125, "/p"}, {381, "f1"}, {432, "f2"}, {483, "f3"}};
    for (const auto& f : fields) {
        // The cast matters for lengths above 127, which a signed char would hold as negative
        // numbers.
        EXPECT_EQ(static_cast<unsigned char>(b[f.offset]), f.text.size()) << "offset " << f.offset;
        EXPECT_EQ(b.substr(f.offset + 1, f.text.size()), f.text) << "offset " << f.offset;
    }
}

TEST(LibraryFile, FieldsSurviveUpToCapacityAndAreCutBeyondIt)
{
    // Each case: column, text stored, text that comes back.
    const std::string e = "\xC3\xA9"; // é, two bytes
    // Capacities count bytes, and a cut never splits a UTF-8 character. With 49 "c" and a two-byte
    // é the text is 51 bytes; cutting at 50 would leave half of the é, so the whole character goes
    // and 49 bytes come back.
    struct TCase {
        int col;
        std::string in, out;
    } cases[] = {
        {lcTitle, std::string(50, 'a'), std::string(50, 'a')},
        {lcTitle, std::string(51, 'a'), std::string(50, 'a')},
        {lcAuthor, std::string(48, 'b') + e, std::string(48, 'b') + e}, // ends exactly at 50
        {lcAuthor, std::string(48, 'b') + e + "c", std::string(48, 'b') + e},
        {lcFolder1, std::string(49, 'c') + e, std::string(49, 'c')}, // é would straddle the cut
        {lcFolder2, std::string(48, 'd') + e + e, std::string(48, 'd') + e},
        {lcFolder3, std::string(49, 'f') + "\xE2\x82\xAC", std::string(49, 'f')}, // € (3 bytes) dropped whole
        {lcInfo, "123456789012345678901234", "12345678901234567890"},
        {lcMark, "yes", "y"},
        {lcMark, e, ""}, // a two-byte character does not fit in one byte
        {lcPath, std::string(300, 'p'), std::string(255, 'p')},
        {lcPath, std::string(254, 'p') + "\xF0\x9F\x8E\xB5", std::string(254, 'p')},
        {lcTitle, "  blanks kept  ", "  blanks kept  "},
    };
    TTempDir dir;
    // The text under test goes into row 1, so its offset also includes a whole record before it.
    // Only the text read back is compared, whichever step does the cutting.
    for (const auto& c : cases) {
        TLibrary t;
        t.SetText(0, lcTitle, "row zero");
        int r = t.AddBlank();
        t.SetText(r, c.col, c.in);
        SaveLibrary(t, dir.File("cut.zlb"));
        TLibrary back;
        ASSERT_TRUE(LoadLibrary(back, dir.File("cut.zlb")));
        ASSERT_EQ(back.Count(), 2);
        EXPECT_EQ(back.Text(c.col, 1), c.out) << "column " << c.col << " length " << c.in.size();
    }
}

TEST(LibraryFile, LargeFilesLoadWholeAcrossReadBlocks)
{
    // Files are read in blocks of 2,048 records: sizes around and across
    // block ends; a short last record refuses the whole file, also past the
    // first block.
    TTempDir dir;
    const std::string f = dir.File("large.zlb");
    // 2047 stops one short of a block, 2048 fills it exactly, 2049 puts a single record in the
    // second block, and 4100 = 2 * 2048 + 4 reaches a third.
    for (int n : {2047, 2048, 2049, 4100}) {
        TLibrary src;
    src.Resize(n);
        for (int r = 0; r < n; ++r) {
            src.SetText(r, lcTitle, "title " + std::to_string(r));
            // Folder 3 is the last field of the record and the title the first, so different
            // values in both show up a record that is read shifted or in the wrong place.
            src.SetText(r, lcFolder3, std::to_string(r * 7));
        }
        SaveLibrary(src, f);
        TLibrary t;
        ASSERT_TRUE(LoadLibrary(t, f));
        ASSERT_EQ(t.Count(), n);
        EXPECT_EQ(t.Text(lcTitle, n - 1), "title " + std::to_string(n - 1));
        EXPECT_EQ(EncodeLibrary(t), ReadBytes(f)) << n << " records";

        const std::string whole = ReadBytes(f);
        // 533 bytes are one short of a record. The next round's save replaces the file, so this
        // tail does not carry over.
        WriteBytes(f, whole + std::string(533, 'x'));
        EXPECT_THROW(LoadLibrary(t, f), TFileError);
        // The table must still hold every row of the earlier load, although whole blocks of good
        // records come before the short one. Rows may reach the caller's table only once the
        // entire file has been accepted.
        EXPECT_EQ(EncodeLibrary(t), whole);
    }
}

TEST(LibraryFile, ZeroByteFileLoadsAsTheEmptyLibrary)
{
    TTempDir dir;
    WriteBytes(dir.File("zero.zlb"), "");
    // Starting with two rows makes the count of 1 below prove that the load replaced the old
    // content.
    TLibrary t = MakeTable({ThreeRecords[0], ThreeRecords[1]});
    ASSERT_TRUE(LoadLibrary(t, dir.File("zero.zlb")));
    EXPECT_EQ(t.Count(), 1);
    EXPECT_TRUE(LibraryIsEmpty(t));
}

TEST(LibraryFile, EmptyLibrarySavesOneBlankRecordAndLoadsBackEmpty)
{
    TTempDir dir;
    TLibrary t;
    SaveLibrary(t, dir.File("empty.zlb"));
    // The single blank row is written as a normal record: zero length bytes and zero padding. An
    // empty library thus has two valid file forms, this one and the file of zero bytes.
    EXPECT_EQ(ReadBytes(dir.File("empty.zlb")), std::string(534, '\0'));
    TLibrary back = MakeTable({ThreeRecords[0]});
    ASSERT_TRUE(LoadLibrary(back, dir.File("empty.zlb")));
    EXPECT_EQ(back.Count(), 1);
    EXPECT_TRUE(LibraryIsEmpty(back));
}

TEST(LibraryFile, DamagedFilesAreRefusedWholeAndTheTableStays)
{
    TTempDir dir;
    TLibrary good;
    good.Resize(20);
    for (int r = 0; r < 20; ++r)
        good.SetText(r, lcTitle, "song " + std::to_string(r));
    const std::string bytes = EncodeLibrary(good);
    std::string badLength = bytes;
    // Index 11 is the 12th record, since error messages count from 1. The length 51 is the
    // smallest that exceeds the field's 50 bytes.
    badLength[11 * LibraryRecordSize + 381] = 51; // folder 1 of the 12th record
    // The fixed seed gives the same noise on every run.
    std::mt19937 rng(7);
    std::string noise(3 * LibraryRecordSize, '\0');
    for (char& c : noise)
        c = static_cast<char>(rng());
    noise[0] = 51; // a title length beyond its field, whatever the rest

    std::filesystem::create_directory(dir.File("folder.zlb"));
    // The size is judged before the lengths: noise.zlb also starts with the bad length 51, but at
    // 3 * 534 - 7 = 1595 bytes it must be reported as not made of whole records.
    struct Case {
        const char* name;
        std::string content; // written unless the name is a folder or missing
        std::string error;
    } cases[] = {
        {"cut.zlb", bytes.substr(0, 5 * LibraryRecordSize + 100), NotWholeRecordsText},
        {"short-by-one.zlb", bytes.substr(0, bytes.size() - 1), NotWholeRecordsText},
        {"noise.zlb", noise.substr(0, noise.size() - 7), NotWholeRecordsText},
        {"noise-records.zlb", noise, std::string("record 1: ") + LengthBeyondFieldText},
        {"length.zlb", badLength, std::string("record 12: ") + LengthBeyondFieldText},
        {"folder.zlb", "", std::strerror(EISDIR)},
        {"vanished.zlb", "", std::strerror(ENOENT)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string f = dir.File(c.name);
        if (!c.content.empty())
            WriteBytes(f, c.content);
        TLibrary t = MakeTable({ThreeRecords[0], ThreeRecords[1]});
        try {
            // ReadLibraryFile returns a new table, so when it throws the assignment never happens
            // and t keeps its two rows.
            t = ReadLibraryFile(f);
            ADD_FAILURE() << "loaded";
        } catch (const TFileError& e) {
            EXPECT_EQ(e.what(), f + ": " + c.error);
        }
        ASSERT_EQ(t.Count(), 2);
        EXPECT_EQ(RowOf(t, 1), ThreeRecords[1]);
        // The folder and the missing file are left out because LoadLibrary returns false for those
        // instead of throwing.
        if (!c.content.empty()) {
            // LoadLibrary, and the reader of bytes, refuse it the same way.
            EXPECT_THROW(LoadLibrary(t, f), TFileError);
            try {
                ReadLibraryRecords(t, c.content);
                ADD_FAILURE() << "read";
            } catch (const TFileError& e) {
                // The reader of bytes knows no file name, so its message lacks the "path: " prefix
                // that ReadLibraryFile's has.
                EXPECT_EQ(e.what(), c.error);
            }
            EXPECT_EQ(RowOf(t, 0), ThreeRecords[0]);
        }
    }
}

TEST(LibraryFile, BlankFirstRecordLoadsEveryRowButCountsAsEmpty)
{
    TTempDir dir;
    TLibrary src = MakeTable({TRow{}, ThreeRecords[0], ThreeRecords[1]});
    SaveLibrary(src, dir.File("blank-first.zlb"));
    TLibrary t;
    ASSERT_TRUE(LoadLibrary(t, dir.File("blank-first.zlb")));
    ASSERT_EQ(t.Count(), 3);
    EXPECT_EQ(RowOf(t, 1), ThreeRecords[0]);
    // Only row 0 decides whether a library counts as empty, so code that tests LibraryIsEmpty can
    // still be looking at a table with filled rows.
    EXPECT_TRUE(LibraryIsEmpty(t));
    EXPECT_EQ(AppendEntry(t), 0); // the next entry overwrites row 0
    EXPECT_EQ(t.Count(), 3);
}

TEST(LibraryFile, LengthByteAboveCapacityRefusesTheFile)
{
    // Title length 255 over a 50-byte field, author 51, mark 2.
    TLibrary t = MakeTable({ThreeRecords[2]});
    EXPECT_THROW(LoadLibrary(t, DataDir + "damaged-lengths.zlb"), TFileError);
    EXPECT_EQ(RowOf(t, 0), ThreeRecords[2]);

    // Every field at length 255 in a record that is the last bytes of the
    // buffer: nothing past the record is read (the sanitizers would say).
    std::string rec(534, 'x');
    // These are the offsets of all eight length bytes. For folder 3 a length of 255 would run from
    // 484 to 739, which is 205 bytes past the record's end.
    for (size_t off : {0, 51, 102, 123, 125, 381, 432, 483})
        rec[off] = '\xFF';
    // An allocation of exactly 534 bytes has no terminator after it. In a std::string, a read one
    // byte too far would hit the closing NUL and go unnoticed.
    auto heap = std::make_unique<char[]>(rec.size());
    std::memcpy(heap.get(), rec.data(), rec.size());
    EXPECT_THROW(ReadLibraryRecords(t, std::string_view(heap.get(), rec.size())), TFileError);
    EXPECT_EQ(RowOf(t, 0), ThreeRecords[2]);
}

TEST(LibraryFile, TextsEndAtTheirFirstNulByte)
{
    // Length bytes that reach into the zeroed bytes after the texts, as in a
    // damaged file: title "Song" with length 30, path with length 255, and a
    // NUL inside the author's text.
    TLibrary t = MakeTable({TRow{"Song", "Au", "1:00", "y", "/m/s.mp3", "F1", "", ""}});
    std::string bytes = EncodeLibrary(t);
    // 30 is within the title's capacity of 50, so the record is accepted. The text is "Song" plus
    // 26 zero bytes and must end at the first of them.
    bytes[0] = 30;
    bytes[125] = '\xFF';
    // Length 5 covers bytes 52 to 56, which become "A", "u", NUL, "x" and zero. The "x" after the
    // NUL must not come back.
    bytes[51] = 5;
    bytes[51 + 3] = '\0';
    bytes[51 + 4] = 'x';
    ReadLibraryRecords(t, bytes);
    EXPECT_EQ(RowOf(t, 0), (TRow{"Song", "Au", "1:00", "y", "/m/s.mp3", "F1", "", ""}));
}

TEST(LibraryFile, MissingFileLeavesTheTableUntouched)
{
    TTempDir dir;
    TLibrary t = MakeTable({ThreeRecords[0], ThreeRecords[1]});
    // LoadLibrary reports an absent file by returning false, while ReadLibraryFile throws ENOENT
    // for the same case.
    EXPECT_FALSE(LoadLibrary(t, dir.File("missing.zlb")));
    EXPECT_FALSE(LoadLibrary(t, dir.Path())); // a folder is no library file
    ASSERT_EQ(t.Count(), 2);
    EXPECT_EQ(RowOf(t, 1), ThreeRecords[1]);
}

TEST(LibraryFile, FileTooLargeForMemoryThrowsTheUsualErrorAndLeavesTheTable)
{
    if (UnderSanitizer)
        GTEST_SKIP() << "sanitizers reserve more address space than the limit";
    TTempDir dir;
    const std::string f = dir.File("huge.zlb");
    // The product, 4,325,400,000, does not fit in 32 bits, hence the int64_t. The holes of a
    // sparse file read as zeros, which decode as blank records.
    ASSERT_TRUE(MakeSparseFile(f, int64_t{8'100'000} * LibraryRecordSize)); // 4.3 GB of blank records
    // A blank row takes a few bytes: 8.1 million of them do not fit in 48 MiB
    // more than the child has.
    const std::string out = RunWithAddressSpaceLimit(
        uint64_t{48} << 20,
        [&] {
            TLibrary t = MakeTable({ThreeRecords[0], ThreeRecords[1]});
            std::string text;
            try {
                LoadLibrary(t, f);
                text = "loaded";
            } catch (const TFileError& e) {
                text = std::string(e.what()) + " / " + std::strerror(e.ErrorCode());
            } catch (const std::exception& e) {
                // A std::bad_alloc that got out of LoadLibrary would end up in this text and fail
                // the comparison below.
                text = std::string("other exception: ") + e.what();
            }
            // The table exists only inside this function, so its state is checked here and added
            // to the returned text, letting one comparison cover both the error and the table.
            bool kept = t.Count() == 2 && RowOf(t, 0) == ThreeRecords[0] && RowOf(t, 1) == ThreeRecords[1];
            return text + (kept ? "" : " (table changed)");
        },
        true);
    EXPECT_EQ(out, "Not enough memory to load " + f + " / " + std::strerror(ENOMEM));
}

TEST(LibraryFile, AppendEntryFillsRowZeroOfAnEmptyLibraryElseAddsARow)
{
    TLibrary t;
    // A mark of one space still counts as blank, so the first AppendEntry hands out row 0 without
    // adding a row.
    t.SetText(0, lcMark, " ");
    EXPECT_EQ(AppendEntry(t), 0);
    EXPECT_EQ(t.Count(), 1);
    t.SetText(0, lcMark, "n");
    EXPECT_EQ(AppendEntry(t), 1);
    // Row 1 is still blank at this point but is not reused; only a blank row 0 is.
    EXPECT_EQ(AppendEntry(t), 2);
    EXPECT_EQ(t.Count(), 3);
}

TEST(LibraryFile, SaveReplacesTheFileAndLeavesNoTemporaryFileBehind)
{
    TTempDir dir;
    const std::string f = dir.File("lib.zlb");
    // The old file is longer than one record, so any of its bytes left behind would show in the
    // size.
    WriteBytes(f, std::string(5000, 'z'));
    TLibrary t = MakeTable({ThreeRecords[1]});
    SaveLibrary(t, f);
    EXPECT_EQ(ReadBytes(f).size(), 534u);
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST(LibraryFile, ReadOnlyLibraryLoadsAndUnreadableOneReportsTheSystemText)
{
    TTempDir dir;
    const std::string readOnly = dir.File("read-only.zlb"), locked = dir.File("locked.zlb");
    std::filesystem::copy_file(DataDir + "three-records.zlb", readOnly);
    std::filesystem::copy_file(DataDir + "three-records.zlb", locked);
    ::chmod(readOnly.c_str(), 0444);
    ::chmod(locked.c_str(), 0600);

    // Root may read files whatever their mode, so the loads run as a different user, to whom mode
    // 0600 gives no access. The numbers returned are explained at the final check.
    int r = RunAsOtherUser([&] {
        TLibrary t;
        try {
            if (!LoadLibrary(t, readOnly) || t.Count() != 3 || t.Text(lcTitle, 1) != "Été")
                return 1;
        } catch (...) {
            return 2;
        }
        TLibrary kept;
        kept.SetText(0, lcTitle, "kept");
        try {
            // A file that exists but cannot be opened must throw, not return false as a missing
            // one does; otherwise a caller could take it for a library not yet saved.
            LoadLibrary(kept, locked);
            return 3;
        } catch (const TFileError& e) {
            if (e.ErrorCode() != EACCES || std::string(e.what()) != locked + ": " + std::strerror(EACCES))
                return 4;
        }
        return kept.Count() == 1 && kept.Text(lcTitle, 0) == "kept" ? 0 : 5;
    });
    if (r == CannotSwitchUser)
        GTEST_SKIP() << "cannot switch to user id 65534 here";
    EXPECT_EQ(r, 0) << "1: read-only file did not load, 2: it threw, 3: unreadable file loaded, "
                       "4: wrong error, 5: table changed by the failed load";
}
