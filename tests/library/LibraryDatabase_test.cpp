// The library database (.zdb) and the entry points that pick the kind of
// library file: whole texts round trip to the byte, .zlb saves count what
// they cut, loads go by content, and every refused or failed load or save
// leaves the table and the old file whole (also a save killed at random).
#include "common/AtomicFile.h"
#include "common/FileError.h"
#include "common/FileReader.h"
#include "common/Paths.h"
#include "library/FolderView.h"
#include "library/LibraryDatabase.h"
#include "library/LibraryFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace zarlo;
using namespace zarlo::test;

namespace {

using TRow = std::array<std::string, LibraryFieldCount>;

// Callers index rows as they wrote them, so the table is resized to exactly the given count first;
// a fresh TLibrary already holds one blank row, and appending would leave that row in front.
TLibrary MakeTable(const std::vector<TRow>& rows)
{
    TLibrary t;
    t.Resize(static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < LibraryFieldCount; ++c)
            t.SetText(static_cast<int>(r), c, rows[r][static_cast<size_t>(c)]);
    return t;
}

// Copies the texts row by row, so one comparison of two results covers the row count, the order
// and every byte. Facts such as album or track, and song identities, are not in it and need their
// own checks.
std::vector<std::vector<std::string>> Rows(const TLibrary& t)
{
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < t.Count(); ++r)
        rows.push_back(t.Texts().Row(r));
    return rows;
}

std::string Repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// Texts no .zlb record holds whole, and rows that fit.
const std::string Title60 = Repeat("Long title ", 6).substr(0, 60);
const std::string Cyrillic = "Пётр Ильич Чайковский — Времена года, соч. 37a"; // 30+ two-byte characters
const std::string Greek = "Μίκης Θεοδωράκης - Το τραγούδι του νεκρού αδελφού";
const std::string Cjk = "久石譲 - 千と千尋の神隠し サウンドトラック 第一集"; // three bytes each
const std::string Emoji = "🎵🎶 Party mix 🎉🎉🎉 " + Repeat("🎸", 12);
// 7 + 27 * 22 + 8 = 609 bytes, well past the 255 that a path in a .zlb record can hold.
const std::string Path600 = "/music/" + Repeat("very long folder name/", 27) + "song.mp3";
const std::string Folder100 = Repeat("Folder of a hundred characters ", 4).substr(0, 100);

// Tests pick these rows by index, so new rows belong at the end. Row 1 and the blank row 8 are the
// two of ten that a .zlb record holds whole, which gives the 8 of RichShortened; a change here
// must keep that count right. Row 9 is shortened because of its three-byte mark "yes".
const std::vector<TRow> Rich = {
    TRow{Title60, "Author", "3:25", "n", "/m/a.mp3", "Pop", "", ""},              // long title
    TRow{"Fits", "Ana", "4:05", "y", "/m/fits.mp3", "Pop", "Ana", "One"},         // fits
    TRow{Cyrillic, Cyrillic, "10:00", "n", "/m/ч.mp3", Cyrillic, "", ""},         // Cyrillic
    TRow{Greek, "Θεοδωράκης", "", "n", "/m/μ.mp3", "Ελληνικά", Greek, ""},        // Greek
    TRow{Cjk, "久石譲", "5:00", "y", "/m/久石譲.mp3", Cjk, Cjk, Cjk},             // CJK
    TRow{Emoji, "🎧", "🎵 9:59 🎵🎵🎵🎵🎵", "y", "/m/🎵.mp3", "🎉", "", ""},               // emoji
    TRow{"Deep", "B", "1:00", "n", Path600, "A", "B", "C"},                       // 600-byte path
    TRow{"Folders", "C", "2:00", "n", "/m/f.mp3", Folder100, Folder100, "short"}, // 100-char folders
    TRow{"", "", "", "", "", "", "", ""},                                         // a blank row
    TRow{"Odd bytes \xFF\xFE kept", "NUL\0inside", "", "yes", "/m/x.mp3", " ", "", ""},
};
// Rows of Rich that no .zlb record holds whole.
constexpr int RichShortened = 8;

const std::string DataDir = std::string(ZARLO_TEST_DATA) + "/library/";

// Opens a file with SQLite and runs PRAGMA integrity_check: "ok" when whole.
std::string IntegrityCheck(const std::string& fileName)
{
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    // Read-only without the create flag: a missing file stays missing and is reported as "cannot
    // open", where a plain open would make an empty database that passes the check.
    if (sqlite3_open_v2(fileName.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        // The first row is enough: it reads "ok" for a whole file and names a problem otherwise.
        // Both SQLite texts belong to the statement or the connection, so they are copied into
        // result before either is released.
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        else
            result = sqlite3_errmsg(db);
        // Statements go before their connection, since sqlite3_close refuses while one is open.
        // Finalizing a null statement, as after a failed prepare, does nothing.
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return result;
}

// Runs SQL on a new or existing database file.
void RunSql(const std::string& fileName, const char* sql)
{
    sqlite3* db = nullptr;
    // Unlike the read-only opens elsewhere, this one creates a missing file, which is how the
    // foreign databases of the tests come to be. The ASSERT macros need a void function, and a
    // failure in them leaves only this helper: the calling test runs on.
    ASSERT_EQ(sqlite3_open(fileName.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

} // namespace

TEST(LibraryDatabase, WholeTextsRoundTripToTheByteAndAfterEdits)
{
    TTempDir dir;
    const std::string f = dir.File("rich.zdb");
    TLibrary t = MakeTable(Rich);
    // The literal in Rich ends at its NUL when it becomes a string, leaving just "NUL". With the
    // explicit length of 10 (3 + 1 + 6) the byte and what follows it are stored, so a save or load
    // that treats texts as NUL-terminated fails the row comparison.
    t.SetText(9, lcAuthor, std::string("NUL\0inside", 10));
    EXPECT_EQ(SaveLibraryFile(t, f, TLibraryFormat::Database).ShortenedEntries, 0);
    EXPECT_EQ(IntegrityCheck(f), "ok");

    TLibrary back;
    // The target starts with a text of its own, so the comparison below also shows that a load
    // replaces the table and does not add to it.
    back.SetText(0, lcTitle, "old");
    ASSERT_TRUE(LoadLibraryFile(back, f));
    EXPECT_EQ(back.Texts().ColCount(), LibraryFieldCount);
    EXPECT_EQ(Rows(back), Rows(t));

    // Loaded, edited (a row changed, one deleted, one added), saved again
    // over the same file, loaded again.
    back.SetText(1, lcTitle, Cjk + Cyrillic + Greek + Emoji);
    back.Remove({1});
    back.SetText(AppendEntry(back), lcPath, Path600 + Path600);
    SaveLibraryFile(back, f, TLibraryFormat::Database);
    TLibrary again;
    ASSERT_TRUE(LoadLibraryFile(again, f));
    // The edited table itself is the expectation, so the check holds for whatever the edits left,
    // including the new 1218-byte path.
    EXPECT_EQ(Rows(again), Rows(back));

    // The empty library: one blank row, back as the empty library.
    SaveLibraryDatabase(TLibrary(), f);
    // The table still holds the rows of the previous load here; a count of 1 therefore shows that
    // loading an empty library clears them.
    ASSERT_TRUE(LoadLibraryFile(again, f));
    EXPECT_EQ(again.Count(), 1);
    EXPECT_TRUE(LibraryIsEmpty(again));
}

TEST(LibraryDatabase, LibrariesOfEverySizeRoundTripInOrder)
{
    // Rows are stored by batches, and large libraries get larger pages: the
    // sizes around a batch and past the page switch, each row distinct.
    TTempDir dir;
    const std::string f = dir.File("sizes.zdb");
    // 64 is tested with a neighbour on each side, 129 is two times 64 plus one, and 4227 is 66 *
    // 64 + 3, so full and partly filled last batches both occur. If the writer's batch size or
    // page switch moves, these sizes have to move with it.
    for (int n : {63, 64, 65, 129, 4096, 4097 + 130}) {
        SCOPED_TRACE(n);
        TLibrary t;
    t.Resize(n);
        for (int r = 0; r < n; ++r) {
            t.SetText(r, lcTitle, "Song " + std::to_string(r));
            t.SetText(r, lcPath, "/m/" + std::to_string(r % 7) + "/" + std::to_string(r) + ".mp3");
            // Long and empty texts alternate, so a value carried over from the neighbouring row of
            // a batch would show up as a difference.
            t.SetText(r, lcFolder3, r % 2 ? Cyrillic : "");
        }
        SaveLibraryDatabase(t, f);
        EXPECT_EQ(IntegrityCheck(f), "ok");
        TLibrary back;
        ASSERT_TRUE(LoadLibraryFile(back, f));
        EXPECT_EQ(Rows(back), Rows(t));
    }
}

TEST(LibraryDatabase, FileHoldsOneRowPerEntryInLibraryOrderWithItsVersion)
{
    // What another tool sees: the eight texts whole, in order, version 3.
    TTempDir dir;
    const std::string f = dir.File("lib.zdb");
    SaveLibraryDatabase(MakeTable({Rich[2], Rich[6]}), f);
    sqlite3* db = nullptr;
    // The file is read through SQLite directly. A round trip through the library's own loader
    // could not tell a mistake that writer and reader share.
    ASSERT_EQ(sqlite3_open_v2(f.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // The version comes from a subquery and so repeats as the fourth column of each row. There is
    // no ORDER BY: the expected list rests on the order in which SQLite scans the table.
    ASSERT_EQ(sqlite3_prepare_v2(
                  db, "SELECT position, title, path, (SELECT user_version FROM pragma_user_version) FROM library", -1,
                  &st, nullptr),
              SQLITE_OK);
    std::vector<std::string> seen;
    // SQLite converts numbers when they are asked for as text, so position and version arrive as
    // "0" and "3". The list is flat, four items to a row: items 4 to 7 belong to the second entry.
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < 4; ++c)
            seen.push_back(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    EXPECT_EQ(seen, (std::vector<std::string>{"0", Cyrillic, "/m/ч.mp3", "3", "1", "Deep", Path600, "3"}));
}

TEST(LibraryDatabase, RecordsSaveCountsTheShortenedEntriesAndWritesTodaysBytes)
{
    TTempDir dir;
    const TLibrary rich = MakeTable(Rich);
    const TLibrarySaveResult r = SaveLibraryFile(rich, dir.File("rich.zlb"), TLibraryFormat::Records);
    EXPECT_EQ(r.ShortenedEntries, RichShortened);
    EXPECT_EQ(CountShortenedEntries(rich), RichShortened);
    // The writer is today's: each record as EncodeLibrary makes it, and a
    // row that fits is stored as a table of that row alone stores it.
    const std::string bytes = ReadBytes(dir.File("rich.zlb"));
    EXPECT_EQ(bytes, EncodeLibrary(rich));
    // Records have one fixed size and nothing precedes them, so row 1 starts at 1 *
    // LibraryRecordSize. Its bytes must not depend on the shortened rows around it.
    EXPECT_EQ(bytes.substr(1 * LibraryRecordSize, LibraryRecordSize), EncodeLibrary(MakeTable({Rich[1]})));

    // One case per field that overflows; a path over 255 bytes is one.
    struct TCase {
        // The limits count bytes, not characters: the mark "é" is one character but two bytes and
        // is already cut. Pairs such as 50 and 51 or 255 and 256 pin the exact edge of a field.
        int col;
        std::string text;
        int shortened;
    } cases[] = {
        {lcTitle, std::string(50, 'a'), 0}, {lcTitle, std::string(51, 'a'), 1},
        {lcInfo, std::string(21, 'i'), 1},  {lcMark, "é", 1},
        {lcPath, std::string(255, 'p'), 0}, {lcPath, std::string(256, 'p'), 1},
        {lcFolder3, Cyrillic, 1},
    };
    // Row 0 fits throughout, so the count speaks for row 1 alone. For the 50-byte title it goes
    // from 0 to 1 once the author is too long; for the 51-byte title it stays at 1, as entries are
    // counted and not fields.
    for (const TCase& c : cases) {
        TLibrary t = MakeTable({Rich[1], Rich[1]});
        t.SetText(1, c.col, c.text);
        EXPECT_EQ(CountShortenedEntries(t), c.shortened) << c.col << " " << c.text.size();
        t.SetText(1, lcAuthor, Title60); // a second long text in the same row: still one entry
        EXPECT_EQ(CountShortenedEntries(t), 1) << c.col << " " << c.text.size();
    }

    // Texts that fit: the file is byte for byte today's fixture.
    TLibrary three;
    ASSERT_TRUE(LoadLibraryFile(three, DataDir + "three-records.zlb"));
    EXPECT_EQ(SaveLibraryFile(three, dir.File("three.zlb"), TLibraryFormat::Records).ShortenedEntries, 0);
    EXPECT_EQ(ReadBytes(dir.File("three.zlb")), ReadBytes(DataDir + "three-records.zlb"));

    EXPECT_EQ(ShortenedEntriesMessage(1),
              "1 entry was shortened to fit the .zlb format. A Zarlo database (*.zdb) keeps every text whole.");
    EXPECT_EQ(ShortenedEntriesMessage(8),
              "8 entries were shortened to fit the .zlb format. A Zarlo database (*.zdb) keeps every text whole.");
}

TEST(LibraryDatabase, LoadRecognisesTheKindByContentNotByName)
{
    TTempDir dir;
    const TLibrary rich = MakeTable(Rich);
    SaveLibraryDatabase(rich, dir.File("database-named.zlb"));
    std::filesystem::copy_file(DataDir + "three-records.zlb", dir.File("records-named.dat"));
    TLibrary t;
    // Starts as the opposite of what the first load should report, so a load that leaves kind
    // untouched fails. The second load then has to turn it back from Database.
    TLibraryFormat kind = TLibraryFormat::Records;
    ASSERT_TRUE(LoadLibraryFile(t, dir.File("database-named.zlb"), &kind));
    EXPECT_EQ(Rows(t), Rows(rich));
    EXPECT_EQ(kind, TLibraryFormat::Database);
    ASSERT_TRUE(LoadLibraryFile(t, dir.File("records-named.dat"), &kind));
    EXPECT_EQ(kind, TLibraryFormat::Records);
    EXPECT_EQ(t.Count(), 3);
    // Text takes the column first and the row second, while SetText takes them the other way
    // round; both are plain integers, so the compiler does not catch a swap.
    EXPECT_EQ(t.Text(lcTitle, 1), "Été");
    // A missing file is an ordinary false, not a TFileError as for a file that exists but is
    // refused, and the three rows loaded before stay in place.
    EXPECT_FALSE(LoadLibraryFile(t, dir.File("missing.zdb")));
    EXPECT_EQ(t.Count(), 3);

    // Only the ending of the last path component decides, in either case of letters: a folder
    // called "a.zdb" does not count, nor does a bare "zdb" without a dot.
    EXPECT_EQ(LibraryFormatOfName("/a/b.ZDB"), TLibraryFormat::Database);
    EXPECT_EQ(LibraryFormatOfName("/a.zdb/b.zlb"), TLibraryFormat::Records);
    EXPECT_EQ(LibraryFormatOfName("zdb"), TLibraryFormat::Records);
}

TEST(LibraryDatabase, FilesThatAreNoLibraryOfOursAreRefusedAndTheTableStays)
{
    TTempDir dir;
    const std::string good = dir.File("good.zdb");
    // Each path is about 155 bytes (7 + up to 4 digits + 20 * 7 + 4), so 3000 rows give some
    // 460,000 bytes. The cases below cut and overwrite at multiples of 65536 and need more than
    // 196,608; the assertion stops the test if the file ever gets smaller.
    TLibrary big;
    big.Resize(3000);
    for (int r = 0; r < big.Count(); ++r)
        big.SetText(r, lcPath, "/music/" + std::to_string(r) + Repeat("/folder", 20) + ".mp3");
    SaveLibraryDatabase(big, good);
    const std::string bytes = ReadBytes(good);
    ASSERT_GT(bytes.size(), 3u * 65536);

    std::string newer = bytes;
    // The field is four bytes wide, so offset 63 is its lowest byte: 3 becomes 4, the number the
    // expected message names. If LibraryDatabaseVersion goes up, that message has to change too.
    newer[60 + 3] = LibraryDatabaseVersion + 1; // user_version, big-endian at offset 60
    RunSql(dir.File("other.zdb"), "CREATE TABLE songs(name TEXT); INSERT INTO songs VALUES('x');");
    // Has a table of the right name but leaves user_version at 0. The next file is the reverse
    // case: a version that can be read, with columns missing.
    RunSql(dir.File("no-version.zdb"), "CREATE TABLE library(position INTEGER PRIMARY KEY, title TEXT);");
    RunSql(dir.File("wrong-columns.zdb"),
           "PRAGMA user_version=1; CREATE TABLE library(position INTEGER PRIMARY KEY, "
           "title TEXT);");
    std::mt19937 rng(7);
    std::string random(70000, '\0');
    for (char& c : random)
        c = static_cast<char>(rng());
    // The first 65536 bytes stay intact, so the file still begins as a SQLite database and must be
    // reported as damaged, not as a foreign file.
    std::string damaged = bytes;
    std::memset(damaged.data() + 65536, 0xA5, 65536); // the table's first pages overwritten

    struct TCase {
        const char* Name;
        std::string Bytes; // empty: the file already made above
        const char* Message;
    } cases[] = {
        {"newer.zdb", newer,
         "was written by a newer version of Zarlo (database version 4; this version reads up to 3)."},
        {"other.zdb", "", "is not a Zarlo database: it holds no Zarlo library table."},
        {"no-version.zdb", "", "is not a Zarlo database: it holds no Zarlo library table."},
        {"wrong-columns.zdb", "", "is not a Zarlo database: it holds no Zarlo library table."},
        {"random.zdb", random, "is not a Zarlo database: it is no SQLite file."},
        {"empty.zdb", std::string(), "is not a Zarlo database: it is no SQLite file."},
        {"truncated.zdb", bytes.substr(0, 2 * 65536),
         "is a damaged Zarlo database and cannot be loaded (the file is cut off"},
        {"truncated-in-page.zdb", bytes.substr(0, bytes.size() - 1000),
         "is a damaged Zarlo database and cannot be loaded (the file ends inside a page)."},
        {"header-only.zdb", bytes.substr(0, 100), "is a damaged Zarlo database"},
        {"half-header.zdb", bytes.substr(0, 50),
         "is a damaged Zarlo database and cannot be loaded (the file is cut off inside its header)."},
        {"damaged.zdb", damaged, "is a damaged Zarlo database and cannot be loaded ("},
    };
    for (const TCase& c : cases) {
        // Empty Bytes normally means that RunSql has already made the file. The one case whose
        // content really is empty has to be singled out by name, or it would never be written and
        // the load would see a missing file.
        const std::string f = dir.File(c.Name);
        if (!c.Bytes.empty() || std::string(c.Name) == "empty.zdb")
            WriteBytes(f, c.Bytes);
        TLibrary t = MakeTable({Rich[0], Rich[1]});
        try {
            LoadLibraryFile(t, f);
            ADD_FAILURE() << c.Name << " loaded";
        } catch (const TFileError& e) {
            // rfind with position 0 is a test for a prefix. Messages in the table may therefore
            // stop early, as the one for damaged.zdb does at its bracket, where the detail that
            // follows is left open.
            EXPECT_EQ(std::string(e.what()).rfind(f + " " + c.Message, 0), 0u) << c.Name << ": " << e.what();
        }
        EXPECT_EQ(Rows(t), Rows(MakeTable({Rich[0], Rich[1]}))) << c.Name;
    }
}

TEST(LibraryDatabase, KilledSavesLeaveTheOldOrTheNewLibraryWhole)
{
    // 20 saves of 65,536 entries, each killed at a random moment of its
    // run; every time the file loads as the library before or after the
    // save, and SQLite finds it whole.
    constexpr int Entries = 65536;
    TLibrary libs[2];
    for (int v = 0; v < 2; ++v) {
        libs[v].Resize(Entries);
        for (int r = 0; r < Entries; ++r) {
            libs[v].SetText(r, lcTitle, "Song " + std::to_string(r) + (v ? " второй" : " first"));
            libs[v].SetText(r, lcPath, "/music/" + std::to_string(v) + "/" + std::to_string(r) + ".mp3");
        }
    }
    TTempDir dir;
    const std::string f = dir.File("killed.zdb");
    SaveLibraryDatabase(libs[0], f);
    // Saves libs[v] in a child process; returns its id.
    auto startSave = [&](int v) {
        // Empties the stdio buffers first, so that the child does not inherit a copy of output
        // still waiting to be written.
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Nothing may escape from the child, or it would go on running the test as a second
            // process. _exit also skips destructors and exit handlers, so the child does not
            // remove the temporary directory its parent still uses.
            try {
                SaveLibraryDatabase(libs[v], f);
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        return pid;
    };
    // Returns a bool at the first difference, so that a mismatch among 65,536 rows fails with a
    // short message and not with a print of both tables.
    auto holdsLibrary = [](const TLibrary& t, const TLibrary& lib) {
        if (t.Count() != lib.Count())
            return false;
        for (int r = 0; r < t.Count(); ++r)
            if (t.Texts().Row(r) != lib.Texts().Row(r))
                return false;
        return true;
    };
    // How long a save in a child takes here, from the fork to its end.
    const auto t0 = std::chrono::steady_clock::now();
    // Writes the library that the file already holds, so the measurement leaves holds = 0 true for
    // the first round.
    const pid_t first = startSave(0);
    ASSERT_GT(first, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Includes the fork and the wait. The delays below are drawn from 0 to 5/4 of it: with a save
    // of 400,000 us, from 0 to 500,000 us.
    const auto saveTime = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);

    std::mt19937 rng(2024);
    int holds = 0, oldKept = 0, newWritten = 0;
    for (int round = 0; round < 20; ++round) {
        // Saves the library that is not in the file at the moment. Saving the same one again would
        // make the old and the new state look alike.
        const int next = 1 - holds;
        const pid_t pid = startSave(next);
        ASSERT_GT(pid, 0);
        // A moment from the fork to a little past a whole save.
        std::uniform_int_distribution<long> moment(0, saveTime.count() * 5 / 4);
        std::this_thread::sleep_for(std::chrono::microseconds(moment(rng)));
        ::kill(pid, SIGKILL);
        // The file may be looked at only once the child is gone, or it could change during the
        // check. The status is not tested, since a child that finished before the kill is as good
        // as a killed one; until this wait its id cannot pass to another process.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);

        EXPECT_EQ(IntegrityCheck(f), "ok") << "round " << round;
        TLibrary t;
        ASSERT_TRUE(LoadLibraryFile(t, f)) << "round " << round;
        if (holdsLibrary(t, libs[holds])) {
            ++oldKept;
        } else {
            ASSERT_TRUE(holdsLibrary(t, libs[next])) << "round " << round << ": neither the old nor the new library";
            ++newWritten;
            // The next round must take this library as the old one, so holds follows what was
            // found in the file.
            holds = next;
        }
    }
    // The split is printed and not checked: it depends on the timing of the machine, even though
    // the seed is fixed.
    std::printf("20 killed saves (one save takes %lld us): old library kept %d times, new one written %d times\n",
                static_cast<long long>(saveTime.count()), oldKept, newWritten);
    // A save after the killed ones replaces what they left behind.
    SaveLibraryDatabase(libs[1], f);
    // One directory entry means the database alone, so temporary files left by the killed saves
    // are gone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 1);
}

TEST(LibraryDatabase, SaveOnAFullDiskOrOverAWriteProtectedFileKeepsTheOldFile)
{
    TTempDir dir;
    const TLibrary small = MakeTable({Rich[1]});
    TLibrary big;
    // 4000 paths of more than 609 bytes come to over 2.4 million bytes; the small file system
    // further down must have less room than that.
    big.Resize(4000);
    for (int r = 0; r < big.Count(); ++r)
        big.SetText(r, lcPath, Path600 + std::to_string(r));

    // A write-protected file: refused as for a .zlb file, as root (whom the
    // permission bits do not stop) and as its owner.
    const std::string f = dir.File("protected.zdb");
    SaveLibraryDatabase(small, f);
    ::chown(dir.Path().c_str(), NobodyId, NobodyId);
    ::chmod(f.c_str(), 0444);
    const std::string before = ReadBytes(f);
    // Returns a number because the second call hands its result out through RunAsOtherUser: 0 is
    // the expected refusal, with both the code and the bare system text of EACCES.
    auto save = [&] {
        try {
            SaveLibraryFile(big, f, TLibraryFormat::Database);
            return 1;
        } catch (const TFileError& e) {
            return e.ErrorCode() == EACCES && std::string(e.what()) == std::strerror(EACCES) ? 0 : 2;
        }
    };
    EXPECT_EQ(save(), 0) << "as root; 1: saved, 2: wrong error";
    ::chown(f.c_str(), NobodyId, NobodyId);
    // The directory was given to this user as well, so a new file could be created in it; the
    // refusal has to come from the mode of the old file.
    const int r = RunAsOtherUser([&] {
        TLibrary t;
        if (!LoadLibraryFile(t, f) || Rows(t) != Rows(small)) // a read-only file loads
            return 3;
        return save();
    });
    if (r != CannotSwitchUser) {
        EXPECT_EQ(r, 0) << "as the owner; 1: saved, 2: wrong error, 3: did not load";
    }
    EXPECT_EQ(ReadBytes(f), before);

    // A full disk: "No space left on device", the old file whole, no
    // temporary file left.
    const TSmallFileSystem fs(dir.File("small"));
    // Skipping leaves the test here, after the checks of the protected file have already counted.
    if (!fs.Mounted())
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << fs.Error();
    const std::string g = fs.File("lib.zdb");
    SaveLibraryDatabase(small, g);
    const std::string old = ReadBytes(g);
    try {
        SaveLibraryFile(big, g, TLibraryFormat::Database);
        ADD_FAILURE() << "save into a full file system succeeded";
    } catch (const TFileError& e) {
        EXPECT_EQ(e.ErrorCode(), ENOSPC);
        EXPECT_STREQ(e.what(), std::strerror(ENOSPC));
    }
    EXPECT_EQ(ReadBytes(g), old);
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dir.File("small")), std::filesystem::directory_iterator()),
        1);
    TLibrary t;
    ASSERT_TRUE(LoadLibraryFile(t, g));
    EXPECT_EQ(Rows(t), Rows(small));
}

namespace {

// The texts of each row of a database file as another tool reads them, and
// the names of its table's columns.
std::vector<std::vector<std::string>> SqlRows(const std::string& fileName, const std::string& sql)
{
    sqlite3* db = nullptr;
    std::vector<std::vector<std::string>> rows;
    // A failed open or prepare gives no rows and no message of its own; callers notice it when
    // they compare the result or its size.
    if (sqlite3_open_v2(fileName.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) {
                rows.emplace_back();
                for (int c = 0; c < sqlite3_column_count(st); ++c) {
                    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                    // A NULL column yields a null pointer, which must not go into a std::string.
                    // The word keeps it apart from an empty text.
                    rows.back().push_back(t ? t : "NULL");
                }
            }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
}

} // namespace

TEST(LibraryDatabase, AVersion1FileLoadsWholeAndIsWrittenBackInTheCurrentLayout)
{
    // version1.zdb was written by the program of database version 1: long
    // texts in several scripts, a foreign mark.
    std::string longTitle, longPath = "/music/";
    // Must repeat exactly how the texts in the fixture were put together. The title comes to 290
    // bytes and the path to 445, both beyond what a .zlb record holds.
    for (int i = 0; i < 30; ++i)
        longTitle += "Länge-" + std::to_string(i) + " ";
    for (int i = 0; i < 40; ++i)
        longPath += "Ordner\xc3\xa9" + std::to_string(i) + "/";
    longPath += "lied.mp3";
    const std::vector<std::vector<std::string>> expected = {
        {"Für Elise", "Ludwig van Beethoven", "Klavier, 1810", "y", "/music/klassik/für elise.mp3", "Klassik",
         "Beethoven", "Bagatellen"},
        {longTitle, "作曲家 モーツァルト Вольфганг Амадей Моцарт and a long author name past fifty bytes",
         "an info text that is longer than twenty bytes", "n", longPath,
         "Ελληνικά και πολύ μακρύ όνομα φακέλου που ξεπερνά τα πενήντα", "", ""},
        {"Plain", "Author", "", "n", "/music/plain.mp3", "", "", ""},
        {"Emoji 🎵 song", "Ωmega", "ok", "x", "/music/🎵.mp3", "Pop", "Ωmega", "Best"},
    };
    TLibrary lib;
    TLibraryFormat format = TLibraryFormat::Records;
    ASSERT_TRUE(LoadLibraryFile(lib, DataDir + "version1.zdb", &format));
    EXPECT_EQ(format, TLibraryFormat::Database);
    EXPECT_EQ(Rows(lib), expected);
    for (int r = 0; r < lib.Count(); ++r)
        EXPECT_TRUE(lib.SongAt(r).HasNoFacts()) << r;

    TTempDir dir;
    const std::string f = dir.File("again.zdb");
    SaveLibraryFile(lib, f, format);
    EXPECT_EQ(SqlRows(f, "PRAGMA user_version"), (std::vector<std::vector<std::string>>{{"3"}}));
    std::vector<std::string> columns;
    for (const auto& row : SqlRows(f, "SELECT name FROM pragma_table_info('library')"))
        columns.push_back(row[0]);
    // The order counts as well as the names: the INSERT statements in the next test name no
    // columns and give their values in this order, so a new column needs a value there too.
    EXPECT_EQ(columns, (std::vector<std::string>{"position", "title", "author", "info", "mark", "path", "folder1",
                                                 "folder2", "folder3", "album", "album_artist", "track", "disc",
                                                 "year", "genre", "length_ms", "codec", "bitrate", "sample_rate",
                                                 "channels", "bits", "file_size", "file_mtime", "added", "play_count",
                                                 "last_played", "rating", "gain_track", "gain_album", "song_id",
                                                 "audio_hash", "audio_bytes", "tag_digest", "start_ms", "end_ms", "skip_count"}));
    // Nothing known beyond the texts: empty and 0; each song its identity.
    const auto facts = SqlRows(f, "SELECT album || genre || codec || album_artist, track + disc + year + length_ms + "
                                  "bitrate + sample_rate + channels + bits + file_size + file_mtime + added + "
                                  "play_count + last_played + rating + skip_count, gain_track + gain_album, song_id "
                                  "FROM library ORDER BY position");
    // In SQL one NULL makes a whole sum or concatenation NULL, so "0" and "" also show that none
    // of the columns added up is NULL. "0.0" shows that the gains are stored as real numbers.
    ASSERT_EQ(facts.size(), 4u);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(facts[static_cast<size_t>(r)], (std::vector<std::string>{"", "0", "0.0",
                                                                            std::to_string(lib.IdAt(r))}));
    TLibrary back;
    ASSERT_TRUE(LoadLibraryFile(back, f));
    EXPECT_EQ(Rows(back), expected);
    EXPECT_EQ(IntegrityCheck(f), "ok");
}

TEST(LibraryDatabase, EveryFieldOfASongSurvivesASaveAndALoad)
{
    TLibrary lib = MakeTable({Rich[0], Rich[1], Rich[2]});
    TSong s = lib.SongAt(1);
    s.Album = Cjk;
    s.AlbumArtist = Greek;
    s.Genre = "Klassik";
    s.Codec = "MPEG-1 Layer 3";
    s.Track = 7;
    s.Disc = 2;
    s.Year = 1876;
    s.LengthMs = 4000000000LL; // past 32 bits
    s.Bitrate = 320;
    s.SampleRate = 44100;
    s.Channels = 2;
    s.Bits = 16;
    // Above 4,294,967,295, so it would not survive even an unsigned 32-bit step on the way.
    s.FileSize = 5000000000LL;
    s.FileMtime = 1700000000;
    s.Added = 1700000001;
    s.PlayCount = 12;
    s.LastPlayed = 1700000002;
    s.Rating = 4;
    // Both gains are exact in binary, which lets the whole song be compared with == and no
    // tolerance.
    s.GainTrack = -7.25;
    s.GainAlbum = 1.5;
    s.AudioHash = 0xF00DFACE12345678ull; // past the signed range of a column
    s.AudioBytes = 4500000000LL;
    // Sets just the highest and the lowest bit: a lost sign bit or a detour through a double,
    // which would round the last bit away, changes the value.
    s.TagDigest = 0x8000000000000001ull;
    s.SkipCount = 3;
    lib.Update(1, s);
    TTempDir dir;
    const std::string f = dir.File("facts.zdb");
    SaveLibraryDatabase(lib, f);
    TLibrary back;
    ASSERT_TRUE(LoadLibraryDatabase(back, f));
    ASSERT_EQ(back.Count(), 3);
    {
        // Songs saved many to a statement each keep their own fields.
        TLibrary many;
        many.Resize(300);
        for (int r = 0; r < many.Count(); ++r) {
            TSong own = SongOfTexts("t" + std::to_string(r), "", "", "n", "/m/" + std::to_string(r) + ".mp3");
            own.Album = "Album " + std::to_string(r);
            own.Track = r;
            many.Update(r, own);
        }
        const std::string manyFile = dir.File("many.zdb");
        SaveLibraryDatabase(many, manyFile);
        TLibrary manyBack;
        ASSERT_TRUE(LoadLibraryDatabase(manyBack, manyFile));
        ASSERT_EQ(manyBack.Count(), 300);
        for (int r = 0; r < 300; ++r) {
            EXPECT_EQ(manyBack.SongAt(r).Album, "Album " + std::to_string(r)) << r;
            EXPECT_EQ(manyBack.SongAt(r).Track, r) << r;
        }
    }
    TSong got = back.SongAt(1);
    // The loaded song must have an identity, but which one is not the question here. Copying s.Id
    // takes it out of the comparison, which then covers the remaining fields.
    EXPECT_NE(got.Id, NoSongId);
    got.Id = s.Id;
    EXPECT_EQ(got, s);
    EXPECT_TRUE(back.SongAt(0).HasNoFacts());
    EXPECT_TRUE(back.SongAt(2).HasNoFacts());
    EXPECT_EQ(Rows(back), Rows(lib));

    // Written by another tool: positions with gaps, in any order of rows;
    // the fields go with their row.
    const std::string gaps = dir.File("gaps.zdb");
    std::string create = "PRAGMA user_version=3;";
    // Takes the CREATE statement from the file just saved, so this table has the current layout
    // without a second copy of it in the test.
    for (const auto& row : SqlRows(f, "SELECT sql FROM sqlite_schema WHERE name='library'"))
        create += row[0] + ";";
    RunSql(gaps, (create +
                     "INSERT INTO library VALUES(9,'b','','','n','/m/b.mp3','','','','Album B','',0,0,0,'',1234,'',"
                     "0,0,0,0,0,0,0,0,0,0,0.0,0.0,7,0,0,0,0,0,0);"
                     "INSERT INTO library VALUES(5,'a','','','n','/m/a.mp3','','','','','',0,0,0,'',0,'',"
                     "0,0,0,0,0,0,0,0,0,0,0.0,0.0,3,0,0,0,0,0,0);")
                     .c_str());
    TLibrary other;
    ASSERT_TRUE(LoadLibraryDatabase(other, gaps));
    // Positions set the order but are not row numbers: 5 becomes row 0 and 9 becomes row 1,
    // although 9 was inserted first. Album and length of "b" must move to row 1 with it and leave
    // "a" without facts.
    ASSERT_EQ(other.Count(), 2);
    EXPECT_EQ(other.Text(lcTitle, 0), "a");
    EXPECT_TRUE(other.SongAt(0).HasNoFacts());
    EXPECT_EQ(other.SongAt(1).Album, "Album B");
    EXPECT_EQ(other.SongAt(1).LengthMs, 1234);
}
