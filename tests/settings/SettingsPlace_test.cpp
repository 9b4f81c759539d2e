// Where the settings file is read and written: beside the program when its
// folder is writable, else in the user's configuration folder.
#include "common/FileError.h"
#include "common/FileReader.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

using namespace zarlo;
using namespace zarlo::test;

namespace {

// A program folder, a home folder and an XDG configuration folder under one
// temporary folder; home and XDG are open to the user the child runs as.
struct TFolders {
    TTempDir Root;
    std::string App = Root.File("app/"), Home = Root.File("home"), Xdg = Root.File("xdg");
    TFolders()
    {
        for (const auto& d : {App, Home, Xdg}) {
            ::mkdir(d.c_str(), 0777);
            ::chmod(d.c_str(), 0777);
        }
    }
};

enum TWhere { Beside = 1, InXdg = 2, InHome = 3 };

std::string FileOf(const TFolders& f, int where)
{
    switch (where) {
    case Beside: return f.App + "zarlo.ini";
    case InXdg: return f.Xdg + "/zarlo/zarlo.ini";
    default: return f.Home + "/.config/zarlo/zarlo.ini";
    }
}

// Run where the folder may be unwritable: finds the place, reports it as
// read * 10 + write (TWhere), then stores a value through it and checks
// that the next start reads that value back (99 when it does not).
int PlaceAndRoundTrip(const TFolders& f)
{
    auto where = [&f](const std::string& file) {
        for (int w : {Beside, InXdg, InHome})
            if (file == FileOf(f, w))
                return w;
        return 0;
    };
    const TSettingsPlace place = FindSettingsPlace(f.App);
    const int code = where(place.ReadFile) * 10 + where(place.WriteFile);
    try {
        TSettings s = DefaultSettings(f.App);
        s.WindowLeft = 321;
        StoreSettings(place.WriteFile, s);
        TSettings back = DefaultSettings(f.App);
        if (!LoadSettings(FindSettingsPlace(f.App).ReadFile, back) || back.WindowLeft != 321)
            return 99;
    } catch (const TFileError&) {
        return 98;
    }
    return code;
}

struct TPlaceCase {
    const char* Name;
    bool Writable;
    std::optional<std::string> Xdg; // "" stands for the XDG folder of TFolders
    bool FileBeside, FileInXdg;
    int Read, Write;
};

} // namespace

TEST(SettingsPlace, FollowsTheProgramFoldersWritabilityAndTheUsersFolders)
{
    const TPlaceCase cases[] = {
        {"writable folder", true, "", false, false, Beside, Beside},
        {"writable folder, a file in the XDG folder too", true, "", false, true, Beside, Beside},
        {"unwritable, XDG_CONFIG_HOME set", false, "", false, false, InXdg, InXdg},
        {"unwritable, XDG_CONFIG_HOME unset", false, std::nullopt, false, false, InHome, InHome},
        {"unwritable, XDG_CONFIG_HOME relative", false, "relative/cfg", false, false, InHome, InHome},
        {"unwritable, file beside the program only", false, "", true, false, Beside, InXdg},
        {"unwritable, files in both places", false, "", true, true, InXdg, InXdg},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TFolders f;
        if (c.FileBeside)
            WriteBytes(f.App + "zarlo.ini", "[ZARLO]\r\nLASTX=5\r\n");
        if (c.FileInXdg) {
            ::mkdir((f.Xdg + "/zarlo").c_str(), 0777);
            ::chmod((f.Xdg + "/zarlo").c_str(), 0777);
            WriteBytes(f.Xdg + "/zarlo/zarlo.ini", "[ZARLO]\r\nLASTX=6\r\n");
            ::chmod((f.Xdg + "/zarlo/zarlo.ini").c_str(), 0666);
        }
        // Mode 0555 stops an unprivileged run; as root the child switches
        // to another user, for whom the root-owned folder is closed anyway.
        ::chmod(f.App.c_str(), c.Writable ? 0777 : 0555);
        TEnvVar home("HOME", f.Home);
        TEnvVar xdg("XDG_CONFIG_HOME", c.Xdg && c.Xdg->empty() ? std::optional<std::string>(f.Xdg) : c.Xdg);
        const int r = RunAsOtherUser([&f] { return PlaceAndRoundTrip(f); });
        ASSERT_NE(r, CannotSwitchUser);
        EXPECT_EQ(r, c.Read * 10 + c.Write) << "(98: store failed, 99: not read back)";
        if (!c.Writable && !c.FileBeside) {
            EXPECT_FALSE(FileExists(f.App + "zarlo.ini")) << "nothing is written beside the program";
        }
    }
}

TEST(SettingsPlace, AReadOnlyMountCountsAsUnwritableEvenForRoot)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount";
    TFolders f;
    TEnvVar home("HOME", f.Home);
    TEnvVar xdg("XDG_CONFIG_HOME", f.Xdg);
    // The mount lives in the child's own mount namespace and ends with it.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(f.App.c_str(), f.App.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, f.App.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            ::_exit(CannotSwitchUser);
        ::_exit(PlaceAndRoundTrip(f));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == CannotSwitchUser)
        GTEST_SKIP() << "no private read-only mount here";
    EXPECT_EQ(WEXITSTATUS(status), InXdg * 10 + InXdg);
    EXPECT_FALSE(FileExists(f.App + "zarlo.ini"));
}

TEST(SettingsPlace, UserConfigFolderFallsBackToHome)
{
    TEnvVar home("HOME", "/home/ana");
    {
        TEnvVar xdg("XDG_CONFIG_HOME", "/srv/cfg");
        EXPECT_EQ(UserConfigFolder(), "/srv/cfg/");
    }
    for (const std::optional<std::string>& unset : {std::optional<std::string>(), std::optional<std::string>("")}) {
        TEnvVar xdg("XDG_CONFIG_HOME", unset);
        EXPECT_EQ(UserConfigFolder(), "/home/ana/.config/");
    }
}

TEST(SettingsPlace, StoreMakesTheMissingFolders)
{
    TTempDir dir;
    const std::string file = dir.File("a/b/zarlo.ini");
    StoreSettings(file, DefaultSettings("/"));
    EXPECT_TRUE(FileExists(file));
    struct stat st {};
    ASSERT_EQ(::stat(dir.File("a").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}
