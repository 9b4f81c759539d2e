// The window's way into library files: either kind read whole and checked
// before anything changes, 8-bit .zlb texts made UTF-8, every failure named
// with its operation and file, and the name and kind a save goes to; the
// temporary file of a killed save goes beside every library loaded or saved.
#include "common/FileError.h"
#include "library/LibraryDatabase.h"
#include "library/LibraryFile.h"
#include "library/LibraryLoad.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zarlo;
using namespace zarlo::test;

namespace {

// Libraries are written to a temporary folder, some are then damaged on disk, and they go back
// through ReadAnyLibrary, which returns the songs with the format it found or throws TFileError.
// Saves are checked through WriteAnyLibrary, with the exception's text compared where the wording
// matters. OneRow supplies the smallest real library, so a row read back can be compared with a
// freshly built one. The last test kills a forked child in the middle of a save to get a real
// leftover file, then checks that the next load or save removes it, even when that load or save
// fails.
TLibrary OneRow(const std::string& title, const std::string& path)
{
    TLibrary t;
    t.Resize(1);
    // The cells stand in column order, because the loop below uses the index as the column: title
    // is 0, path is 4 and the first folder is 5.
    const std::string cells[LibraryFieldCount] = {title, "Author", "4:10", "n", path, "F1", "", ""};
    for (int c = 0; c < LibraryFieldCount; ++c)
        t.SetText(0, c, cells[c]);
    return t;
}

// The message of a failed ReadAnyLibrary, or "" when it loaded.
std::string LoadFailure(const std::string& fileName)
{
    // Only TFileError is turned into text; an exception of another type leaves this function and
    // fails the calling test.
    try {
        ReadAnyLibrary(fileName, "CP1252");
    } catch (const TFileError& e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST(LibraryLoad, EitherKindLoadsByContentWith8BitRecordTextsMadeUtf8)
{
    TTempDir dir;
    // The title is 60 + 1 + 2 + 3 + 4 = 70 bytes, more than the 50 a record's title holds, so it
    // can only come back whole from a database.
    const std::string longTitle =
        std::string(60, 'T') + " \xD0\x96\xE4\xB8\xAD\xF0\x9F\x8E\xB5"; // Cyrillic, CJK, emoji
    const std::string longPath = "/m/" + std::string(600, 'p') + ".mp3";
    const std::string db = dir.File("whole.zlb"); // a database whatever its name says
    SaveLibraryDatabase(OneRow(longTitle, longPath), db);
    // The code page is passed here too but must not be applied: the row compared below is UTF-8
    // already, and converting it again would change its bytes.
    const TLoadedLibrary fromDb = ReadAnyLibrary(db, "CP1252");
    EXPECT_EQ(fromDb.Format, TLibraryFormat::Database);
    EXPECT_EQ(fromDb.Songs.Texts().Row(0), OneRow(longTitle, longPath).Texts().Row(0));

    const std::string records = dir.File("old.zlb");
    SaveLibrary(OneRow("Caf\xE9", "/m/a.mp3"), records); // "Café" in CP1252
    const TLoadedLibrary fromRecords = ReadAnyLibrary(records, "CP1252");
    EXPECT_EQ(fromRecords.Format, TLibraryFormat::Records);
    // The single byte E9 has become the two bytes C3 A9.
    EXPECT_EQ(fromRecords.Songs.Text(lcTitle, 0), "Caf\xC3\xA9");
    EXPECT_EQ(fromRecords.Songs.Texts().ColCount(), LibraryFieldCount);
}

TEST(LibraryLoad, EveryRefusedFileIsNamedWithTheOperationAndWhatIsWrong)
{
    TTempDir dir;
    const std::string good = dir.File("good.zlb");
    SaveLibrary(OneRow("A", "/m/a.mp3"), good);
    const std::string bytes = ReadBytes(good);
    // A record takes 534 bytes (213,600 for 400 entries, as in the full-disk check below), so 300
    // bytes end inside the first one.
    WriteBytes(dir.File("cut.zlb"), bytes.substr(0, 300));
    // The file keeps its full size, so the size check passes and only the length check can refuse
    // it.
    std::string badLength = bytes;
    badLength[0] = 51; // the title's length byte beyond its 50 bytes
    WriteBytes(dir.File("length.zlb"), badLength);
    WriteBytes(dir.File("random.zdb"), std::string("\x13\x37 random bytes, no header", 25));
    SaveLibraryDatabase(OneRow("A", "/m/a.mp3"), dir.File("whole.zdb"));
    // The first 1500 bytes still hold SQLite's 100-byte header, so this file is recognised as a
    // database and reported as damaged, unlike random.zdb.
    WriteBytes(dir.File("truncated.zdb"), ReadBytes(dir.File("whole.zdb")).substr(0, 1500));
    // Opening a FIFO for reading normally blocks until a writer comes, so a loader that did not
    // refuse it would hang this test instead of failing it.
    ASSERT_EQ(::mkfifo(dir.File("fifo.zlb").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.File("folder.zlb"));

    const struct {
        std::string File, What;
    } cases[] = {
        {dir.File("cut.zlb"), NotWholeRecordsText},
        {dir.File("length.zlb"), std::string("record 1: ") + LengthBeyondFieldText},
        {dir.File("random.zdb"), "it is not a Zarlo database: it is no SQLite file."},
        {dir.File("truncated.zdb"), "it is a damaged Zarlo database"},
        {dir.File("fifo.zlb"), NotRegularFileText},
        {"/dev/null", NotRegularFileText},
        {dir.File("folder.zlb"), "Is a directory"},
        {dir.File("missing.zlb"), "No such file or directory"},
    };
    for (const auto& c : cases) {
        const std::string text = LoadFailure(c.File);
        // With a start position of 0, rfind can match only at the very beginning, so this is a
        // prefix test.
        EXPECT_EQ(text.rfind("Could not load the library " + c.File + ": ", 0), 0u) << text;
        EXPECT_NE(text.find(c.What), std::string::npos) << text;
        EXPECT_EQ(text.find(c.File, 1), text.find(c.File)) << "named twice: " << text;
    }
}

TEST(LibraryLoad, SaveGoesToTheTypedOrElseTheChosenKindAndFailuresNameTheFile)
{
    const std::string zlb = LibraryFormatFilter(TLibraryFormat::Records);
    const std::string zdb = LibraryFormatFilter(TLibraryFormat::Database);
    // The format passed in has its filter listed first.
    EXPECT_EQ(LibrarySaveFilters(TLibraryFormat::Database), zdb + ";;" + zlb + ";;All files (*)");
    // Extensions are matched without regard to case, and only the last one counts: "songs.zdb.bak"
    // has no known kind, so the filter's ".zlb" is appended. When neither name nor filter tells
    // the kind, the name stays as typed and the format is Records.
    const struct {
        std::string Typed, Filter, File;
        TLibraryFormat Format;
    } cases[] = {
        {"/l/songs", zdb, "/l/songs.zdb", TLibraryFormat::Database},
        {"/l/songs", zlb, "/l/songs.zlb", TLibraryFormat::Records},
        {"/l/songs.ZDB", zdb, "/l/songs.ZDB", TLibraryFormat::Database},
        // The typed kind wins over the filter; only a name without a
        // kind's extension takes the filter's.
        {"/l/songs.zlb", zdb, "/l/songs.zlb", TLibraryFormat::Records},
        {"/l/songs.Zdb", zlb, "/l/songs.Zdb", TLibraryFormat::Database},
        {"/l/songs.lib", zdb, "/l/songs.lib.zdb", TLibraryFormat::Database},
        {"/l/songs.zdb.bak", zlb, "/l/songs.zdb.bak.zlb", TLibraryFormat::Records},
        {"/l/songs.zlb", "All files (*)", "/l/songs.zlb", TLibraryFormat::Records},
        {"/l/songs.zdb", "All files (*)", "/l/songs.zdb", TLibraryFormat::Database},
        {"/l/songs.lib", "All files (*)", "/l/songs.lib", TLibraryFormat::Records},
    };
    for (const auto& c : cases) {
        const TLibrarySaveTarget t = LibrarySaveTarget(c.Typed, c.Filter);
        EXPECT_EQ(t.FileName, c.File) << c.Typed << " " << c.Filter;
        EXPECT_EQ(t.Format, c.Format) << c.Typed << " " << c.Filter;
    }

    TTempDir dir;
    const std::string nowhere = dir.File("no/such/folder/x.zdb");
    for (const TLibraryFormat format : {TLibraryFormat::Records, TLibraryFormat::Database}) {
        try {
            WriteAnyLibrary(OneRow("A", "/m/a.mp3"), nowhere, format);
            ADD_FAILURE() << "saved into a missing folder";
        } catch (const TFileError& e) {
            // The whole text is compared, so the message must name the file asked for and not a
            // temporary one beside it.
            EXPECT_EQ(std::string(e.what()),
                      "Could not save the library to " + nowhere + ": No such file or directory");
        }
    }
    const TSmallFileSystem small(dir.File("small"));
    // GTEST_SKIP returns from the test, so where nothing can be mounted only the full-disk check
    // below is left out.
    if (!small.Mounted())
        GTEST_SKIP() << "no small file system: " << small.Error();
    // 64 KiB has room for at most 122 records of 534 bytes, so the save must run out of space even
    // though the entries are blank.
    TLibrary big; // 400 entries: 213,600 bytes in a 64 KiB file system
    big.Resize(400);
    try {
        WriteAnyLibrary(big, small.File("big.zlb"), TLibraryFormat::Records);
        ADD_FAILURE() << "saved past a full disk";
    } catch (const TFileError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Could not save the library to " + small.File("big.zlb") + ": No space left on device");
    }
}

TEST(LibraryLoad, ATemporaryFileLeftByAKilledSaveGoesBesideEveryLibraryLoadedOrSaved)
{
    TTempDir dir;
    // Both formats must outgrow the 16,384-byte limit set below: 2000 records take 1,068,000
    // bytes, and the paths alone, at 52 bytes or more each, put over 104,000 into a database.
    TLibrary big;
    big.Resize(2000);
    for (int r = 0; r < big.Count(); ++r)
        big.SetText(r, lcPath, "/music/" + std::string(40, 'p') + std::to_string(r) + ".mp3");
    // Saves killed inside their write (file size limit: SIGXFSZ), as a crash
    // or a kill would stop them.
    auto killMidSave = [&](const std::string& fileName, TLibraryFormat format) {
        const pid_t pid = ::fork();
        // A failed ASSERT in here leaves only the lambda, not the test; the check for the
        // temporary file after the call stops the test if no leftover was made.
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The limits are set in the child alone, so the parent's later saves are not affected.
            // SIGXFSZ would by default also dump core, which the zero core limit prevents.
            const rlimit noCore{0, 0}, size{16384, 16384};
            ::setrlimit(RLIMIT_CORE, &noCore);
            ::setrlimit(RLIMIT_FSIZE, &size);
            // A save that returns or throws instead of being killed ends in _exit(0), which the
            // parent sees as a wrong status. _exit also keeps the child from running the test's
            // destructors and exit handlers or going on with the remaining tests.
            try {
                SaveLibraryFile(big, fileName, format);
            } catch (...) {
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;
    };
    struct TCase {
        const char* Name;
        TLibraryFormat Format;
        bool Damaged;   // the file is cut before the load, which then fails
        bool Protected; // a save over the write-protected file, which fails
    } cases[] = {
        {"loaded.zdb", TLibraryFormat::Database, false, false},
        {"loaded.zlb", TLibraryFormat::Records, false, false},
        {"damaged.zdb", TLibraryFormat::Database, true, false},
        {"protected.zdb", TLibraryFormat::Database, false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // For "loaded.zdb" the temporary file is ".loaded.zdb.tmp" in the same folder.
        const std::string f = dir.File(c.Name), temp = dir.File(std::string(".") + c.Name + ".tmp");
        // A good file must exist first: the killed save aims at the same name, and the load below
        // shows that the old row survived it.
        SaveLibraryFile(OneRow("A", "/m/a.mp3"), f, c.Format);
        killMidSave(f, c.Format);
        // Without this check the last expectation would pass even if the killed save had left
        // nothing behind.
        ASSERT_TRUE(std::filesystem::exists(temp));
        // The damage is done after the killed save, so the leftover is already there when the load
        // fails.
        if (c.Damaged)
            std::filesystem::resize_file(f, 4000);
        if (c.Protected) {
            ASSERT_EQ(::chmod(f.c_str(), 0444), 0);
            EXPECT_THROW(WriteAnyLibrary(big, f, c.Format), TFileError);
        } else if (c.Damaged) {
            EXPECT_NE(LoadFailure(f), "");
        } else {
            EXPECT_EQ(ReadAnyLibrary(f, "CP1252").Songs.Texts().Row(0), OneRow("A", "/m/a.mp3").Texts().Row(0));
        }
        // This holds for all four cases, including the load and the save that threw.
        EXPECT_FALSE(std::filesystem::exists(temp));
    }
}
