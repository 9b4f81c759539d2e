// Every file the program writes, under every way a save can fail: the
// library file, the settings file, a section appended to a settings-style
// file, the playlist and the HTML page, each onto a write-protected file,
// into a folder the user may not write, onto a full disk, and killed midway.
// A failed save reports the system's error and leaves the old file whole
// with no temporary file beside it; a killed one leaves at most one hidden
// temporary file, which the next save clears.
#include "common/FileError.h"
#include "export/HtmlList.h"
#include "export/Playlist.h"
#include "library/LibraryFile.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace zarlo;
using namespace zarlo::test;

namespace {

// A library of rows songs with long paths: 200 rows are 106,800 bytes as a
// library file and more than 64 KiB as a playlist or an HTML page.
TTextTable Songs(int rows)
{
    TTextTable t(LibraryColCount, rows);
    for (int r = 0; r < rows; ++r) {
        t.Cell(lcTitle, r) = "Song " + std::to_string(r);
        t.Cell(lcAuthor, r) = "Author";
        t.Cell(lcInfo, r) = "3:00";
        t.Cell(lcMark, r) = MarkSelected;
        t.Cell(lcPath, r) = "/music/" + std::string(200, 'p') + std::to_string(r) + ".mp3";
    }
    return t;
}

// One writer: what it saves, small or larger than the small file system.
struct TWriter {
    const char* Name;
    void (*Save)(const std::string& fileName, bool big);
};

void SaveLibraryFile(const std::string& f, bool big) { SaveLibrary(TLibrary(Songs(big ? 200 : 3)), f); }

void SaveSettingsFile(const std::string& f, bool big)
{
    TSettings s = DefaultSettings("/opt/zarlo/");
    if (big)
        s.OtherPlayerPath = std::string(70000, 'p');
    StoreSettings(f, s);
}

void AppendSection(const std::string& f, bool big)
{
    AppendIniSection(f, "playlist", std::vector<std::string>(big ? 2000 : 2, "File=/music/a long folder/a song.mp3"));
}

void SavePlaylist(const std::string& f, bool big)
{
    const TTextTable songs = Songs(big ? 400 : 3), queue(LibraryColCount);
    WritePlaylist(f, TExportSource{songs, queue, erAll, true, "", "/opt/zarlo/"});
}

void SaveHtmlPage(const std::string& f, bool big)
{
    const TTextTable songs = Songs(big ? 400 : 3), queue(LibraryColCount);
    WriteHtmlList(f, HtmlScratchTable(TExportSource{songs, queue, erAll, true, "", "/opt/zarlo/"}));
}

const TWriter Writers[] = {
    {"library", SaveLibraryFile}, {"settings", SaveSettingsFile}, {"ini-section", AppendSection},
    {"playlist", SavePlaylist},   {"html", SaveHtmlPage},
};

const std::string OldBytes = "old contents\r\n";

// The error code of a save as a result a child can pass back: 0 saved,
// 1 another exception, else the error number of the TFileError (whose text
// must be the system's, or the result is 2).
int SaveResult(const TWriter& w, const std::string& f, bool big)
{
    try {
        w.Save(f, big);
        return 0;
    } catch (const TFileError& e) {
        return std::string(e.what()) == std::strerror(e.ErrorCode()) ? e.ErrorCode() : 2;
    } catch (...) {
        return 1;
    }
}

// The names in folder other than the given ones.
std::vector<std::string> OtherNames(const std::string& folder, const std::vector<std::string>& known)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string n = e.path().filename().string();
        if (std::find(known.begin(), known.end(), n) == known.end())
            names.push_back(n);
    }
    return names;
}

} // namespace

TEST(SaveFaults, WriteProtectedFileIsRefusedForRootAndForItsOwner)
{
    // The folder is writable, the file is not: as root (who passes every
    // permission check, so the bits decide) and as the file's owner.
    TTempDir dir;
    ::chown(dir.Path().c_str(), NobodyId, NobodyId);
    for (const TWriter& w : Writers) {
        SCOPED_TRACE(w.Name);
        const std::string f = dir.File(w.Name);
        WriteBytes(f, OldBytes);
        ::chmod(f.c_str(), 0444);
        EXPECT_EQ(SaveResult(w, f, false), EACCES) << "as root";
        ::chown(f.c_str(), NobodyId, NobodyId);
        const int r = RunAsOtherUser([&] { return SaveResult(w, f, false); });
        if (r != CannotSwitchUser) {
            EXPECT_EQ(r, EACCES) << "as the owner";
        }
        EXPECT_EQ(ReadBytes(f), OldBytes);
    }
    EXPECT_EQ(OtherNames(dir.Path(), {"library", "settings", "ini-section", "playlist", "html"}).size(), 0u);
}

TEST(SaveFaults, FolderTheUserMayNotWriteKeepsTheOldFile)
{
    // The file is the user's, the folder is not: no temporary file can be
    // made beside it.
    TTempDir dir;
    for (const TWriter& w : Writers) {
        SCOPED_TRACE(w.Name);
        const std::string f = dir.File(w.Name);
        WriteBytes(f, OldBytes);
        ::chown(f.c_str(), NobodyId, NobodyId);
        const int r = RunAsOtherUser([&] { return SaveResult(w, f, false); });
        if (r == CannotSwitchUser)
            GTEST_SKIP() << "cannot switch to user id 65534 here";
        EXPECT_EQ(r, EACCES) << "0: saved, 1: other exception, 2: not the system's text";
        EXPECT_EQ(ReadBytes(f), OldBytes);
    }
}

TEST(SaveFaults, FullDiskKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    TTempDir dir;
    const TSmallFileSystem small(dir.File("small"));
    if (!small.Mounted())
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << small.Error();
    std::vector<std::string> names;
    for (const TWriter& w : Writers) {
        SCOPED_TRACE(w.Name);
        const std::string f = small.File(w.Name);
        names.push_back(w.Name);
        WriteBytes(f, OldBytes);
        EXPECT_EQ(SaveResult(w, f, true), ENOSPC);
        EXPECT_EQ(ReadBytes(f), OldBytes);
        EXPECT_EQ(OtherNames(dir.File("small"), names).size(), 0u);
    }
}

TEST(SaveFaults, SaveKilledMidwayKeepsTheOldFileAndTheNextSaveClearsWhatItLeft)
{
    // The child's file size limit stops the save halfway through its bytes:
    // the system kills it (SIGXFSZ) inside the write, as a crash or a kill
    // would.
    TTempDir dir;
    for (const TWriter& w : Writers) {
        SCOPED_TRACE(w.Name);
        const std::string f = dir.File(w.Name);
        WriteBytes(f, OldBytes);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const rlimit noCore{0, 0}, size{16384, 16384};
            ::setrlimit(RLIMIT_CORE, &noCore);
            ::setrlimit(RLIMIT_FSIZE, &size);
            ::_exit(SaveResult(w, f, true) == 0 ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the save ended on its own, status " << status;
        EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
        EXPECT_EQ(ReadBytes(f), OldBytes);
        const auto left = OtherNames(dir.Path(), {w.Name});
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(left[0][0], '.') << left[0];

        EXPECT_EQ(SaveResult(w, f, true), 0);
        EXPECT_NE(ReadBytes(f), OldBytes);
        EXPECT_EQ(OtherNames(dir.Path(), {w.Name}).size(), 0u);
        std::filesystem::remove(f);
    }
}
