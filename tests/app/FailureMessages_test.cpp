// Failures at the window's edges that the user must hear of, and what a save
// killed midway leaves behind: the settings file that cannot be written at
// close is named before the window goes, and the hidden temporary files of
// killed saves of the settings and the last library are gone after the next
// start, while every other file beside them stays.

#include "app/MainWindow.h"
#include "app/WindowTest.h"
#include "common/FileReader.h"
#include "common/TextTable.h"
#include "library/LibraryFile.h"
#include "settings/Settings.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zarlo;
using zarlo::test::TWindowTest;

namespace {

void WriteText(const std::string& fileName, const std::string& text)
{
    std::ofstream(fileName, std::ios::binary) << text;
}

// Runs save in a child whose file size limit is sizeLimit bytes: the system
// kills the child (SIGXFSZ) inside the write, as a crash or a kill would.
void KillMidSave(const std::function<void()>& save, rlim_t sizeLimit)
{
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const rlimit noCore{0, 0}, size{sizeLimit, sizeLimit};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setrlimit(RLIMIT_FSIZE, &size);
        try {
            save();
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save ended on its own, status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
}

class FailureMessagesTest : public TWindowTest {};

} // namespace

TEST_F(FailureMessagesTest, KilledSavesOfTheSettingsAndTheLastLibraryLeaveNothingAfterTheNextStart)
{
    const std::string library = Path("songs.zlb");
    TLibrary t;
    t.Resize(1000); // about 70 KB
    for (int r = 0; r < t.Count(); ++r) {
        t.SetText(r, lcTitle, "Song " + std::to_string(r));
        t.SetText(r, lcPath, "/music/" + std::string(50, 'p') + std::to_string(r) + ".mp3");
    }
    SaveLibrary(t, library);
    WriteText(Ini(), "[ZARLO]\r\nAUTOLOAD=True\r\nLASTLIB=" + library + "\r\n");
    const std::string settingsBefore = ReadWholeFile(Ini()), libraryBefore = ReadWholeFile(library);

    KillMidSave([&] { SaveLibrary(t, library); }, 16384);
    KillMidSave([&] { StoreSettings(Ini(), DefaultSettings(Folder())); }, 64);
    const std::string libraryTemp = Path(".songs.zlb.tmp"), settingsTemp = Path(".zarlo.ini.tmp");
    ASSERT_TRUE(FileExists(libraryTemp));
    ASSERT_TRUE(FileExists(settingsTemp));
    // Names that only look alike, and a temporary name that is a folder: no
    // save of ours left them, so they stay.
    const std::string others[] = {Path(".songs.zlb.tmp~"), Path("songs.zlb.tmp"), Path(".other.zlb.tmp"),
                                  Path(".zarlo.ini.tmp.1")};
    for (const std::string& o : others)
        WriteText(o, "not ours");
    std::filesystem::create_directory(Path(".library.zlb.tmp"));

    TMainWindow& w = Create();
    ASSERT_EQ(w.LibraryFileName(), library);
    EXPECT_EQ(w.Library().Count(), 1000);
    EXPECT_FALSE(FileExists(libraryTemp));
    EXPECT_FALSE(FileExists(settingsTemp));
    for (const std::string& o : others)
        EXPECT_EQ(ReadWholeFile(o), "not ours") << o;
    EXPECT_TRUE(std::filesystem::is_directory(Path(".library.zlb.tmp")));
    EXPECT_EQ(ReadWholeFile(Ini()), settingsBefore);
    EXPECT_EQ(ReadWholeFile(library), libraryBefore);
}

TEST_F(FailureMessagesTest, SettingsThatCannotBeWrittenAtCloseAreNamedBeforeTheWindowGoes)
{
    // A write-protected settings file (refused also to root), and the
    // program's folder made read-only while the window is open.
    struct TCase {
        const char* Name;
        int Error;
    } cases[] = {{"write-protected file", EACCES}, {"read-only folder", EROFS}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Dialogs.Errors.clear();
        std::filesystem::remove(Ini());
        WriteText(Ini(), "[ZARLO]\r\nVOLUME=1000\r\n");
        const bool mounted = c.Error == EROFS;
        if (!mounted) {
            ASSERT_EQ(::chmod(Ini().c_str(), 0444), 0);
        }
        Create();
        Show();
        Dialogs.Errors.clear(); // the missing decoder module's start-up message
        struct TUnmount {
            std::string Folder;
            ~TUnmount()
            {
                if (!Folder.empty())
                    ::umount(Folder.c_str());
            }
        } unmount;
        if (mounted) {
            const std::string folder = Dir.path().toStdString();
            if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0)
                GTEST_SKIP() << "cannot mount here: " << std::strerror(errno);
            unmount.Folder = folder;
            ASSERT_EQ(::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
                << std::strerror(errno);
        }
        Window->close();
        ASSERT_EQ(Dialogs.Errors.size(), 1u);
        EXPECT_EQ(Dialogs.Errors[0], "Could not save the settings to " + Ini() + ": " + std::strerror(c.Error) +
                                         ".\nThe settings of this session were not kept.");
        EXPECT_EQ(ReadWholeFile(Ini()), "[ZARLO]\r\nVOLUME=1000\r\n");
        Window.reset();
        ::chmod(Ini().c_str(), 0644);
    }
}
