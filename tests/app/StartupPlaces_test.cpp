// Start-up as a desktop program meets it: a damaged settings file, the
// dialogs' start folders in an installed and an uninstalled layout, and the
// window placed on the screen at hand (run at two screen sizes and two
// scales, see CMakeLists.txt).
#include "app/ControlNames.h"
#include "app/WindowTest.h"
#include "common/FileReader.h"
#include "support/TestSupport.h"

#include <QGuiApplication>
#include <QScreen>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sys/mount.h>

using namespace zarlo;
using namespace zarlo::test;

namespace {

std::vector<std::string> MessagesWith(const TMainWindow& w, const std::string& part)
{
    std::vector<std::string> found;
    for (const std::string& m : w.PendingMessages())
        if (m.find(part) != std::string::npos)
            found.push_back(m);
    return found;
}

using StartupPlacesTest = TWindowTest;

} // namespace

TEST_F(StartupPlacesTest, DamagedValuesAreNamedOnceTakeTheirDefaultsAndNewerKeysStay)
{
    WriteSettingsFile(Ini(),
                      {"OWNER=", "DEFAULTPLAYER=\x01\x02", "VOLUME=loud", "LASTX=12", "LASTY=34", "REMOTE_PORT=6600"});
    TMainWindow& w = Create();
    const auto said = MessagesWith(w, "could not be read");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find(": DEFAULTPLAYER, OWNER, VOLUME."), std::string::npos) << said[0];
    EXPECT_TRUE(w.Settings().UseInternalPlayer);
    EXPECT_TRUE(w.Settings().UseDesktopPlayer);
    EXPECT_EQ(w.Settings().Volume, 65535);
    EXPECT_EQ(w.Settings().WindowLeft, 12);
    w.close();
    const std::string stored = ReadWholeFile(Ini());
    for (const char* line : {"OWNER=True\r\n", "DEFAULTPLAYER=True\r\n", "VOLUME=65535\r\n", "REMOTE_PORT=6600\r\n"})
        EXPECT_NE(stored.find(line), std::string::npos) << line << " in\n" << stored;

    // The file written is whole again: the next start says nothing about it.
    EXPECT_TRUE(MessagesWith(Create(), "could not be read").empty());
}

TEST_F(StartupPlacesTest, RandomBytesAsSettingsKeepThePlayerOnAndAreSaidOnce)
{
    std::string bytes(4096, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 40503u + 7) >> 5);
    WriteBytes(Ini(), bytes);
    TMainWindow& w = Create();
    EXPECT_EQ(MessagesWith(w, "could not be read").size(), 1u);
    EXPECT_TRUE(w.Settings().UseInternalPlayer);
    EXPECT_EQ(w.pos(), QPoint(145, 97));
}

// The folder each file dialog starts in, with the program's folder writable
// (run from the build folder) and read-only (installed).
TEST_F(StartupPlacesTest, DialogsStartInTheMusicFolderWhenTheRememberedOneIsOfNoUse)
{
    const std::string app = Path("app/"), home = Path("home/"), music = Path("home/Songs/"), other = Path("other/");
    for (const std::string& d : {app, music, other, Path("home/.config/")})
        std::filesystem::create_directories(d);
    TEnvVar homeEnv("HOME", home), configEnv("XDG_CONFIG_HOME", home + ".config"),
        musicEnv("XDG_MUSIC_DIR", std::nullopt);
    WriteBytes(home + ".config/user-dirs.dirs", "# written by the desktop\nXDG_MUSIC_DIR=\"$HOME/Songs\"\n");

    struct TCase {
        bool Installed;
        std::string Stored, Expected;
    } cases[] = {
        {false, "", music},
        {false, app, app},
        {false, other, other},
        {true, "", music},
        {true, app, music},
        {true, other, other},
        {true, app.substr(0, app.size() - 1), music}, // stored without its trailing '/'
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE((c.Installed ? "installed, stored " : "uninstalled, stored ") + c.Stored);
        WriteSettingsFile(app + "zarlo.ini",
                          {"MP3LASTDIR=" + c.Stored, "S/LLASTDIR=" + c.Stored, "PLSLASTDIR=" + c.Stored});
        std::filesystem::remove(home + ".config/zarlo/zarlo.ini");
        bool mounted = false;
        if (c.Installed) {
            if (::mount(app.c_str(), app.c_str(), nullptr, MS_BIND, nullptr) != 0)
                GTEST_SKIP() << "cannot mount here: " << std::strerror(errno);
            mounted = true;
            ASSERT_EQ(::mount(nullptr, app.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0);
        }
        {
            TMainWindow w(TStartOptions{app, &Dialogs});
            Dialogs.PickAsked.clear();
            Dialogs.OpenAsked.clear();
            Click(w.Button(QString::fromLatin1(ctl::AddFiles)));
            Click(w.Button(QString::fromLatin1(ctl::LoadLibrary)));
            ASSERT_EQ(Dialogs.PickAsked.size(), 1u);
            ASSERT_EQ(Dialogs.OpenAsked.size(), 1u);
            EXPECT_EQ(Dialogs.PickAsked[0].StartFolder, c.Expected);
            EXPECT_EQ(Dialogs.OpenAsked[0].StartFolder, c.Expected);
            EXPECT_EQ(w.Settings().ListDialogFolder, c.Expected);
            // The other player's program is looked for in the program's
            // folder, or in the music folder when installed.
            Click(w.Button(QString::fromLatin1(ctl::ShowConfigPage)));
            Click(w.Button(QString::fromLatin1(ctl::BrowseForOtherPlayer)));
            ASSERT_EQ(Dialogs.OpenAsked.size(), 2u);
            EXPECT_EQ(Dialogs.OpenAsked[1].StartFolder, c.Installed ? music : app);
            w.close();
        }
        if (mounted)
            ::umount(app.c_str());
    }

    // No music folder named anywhere: the home folder.
    std::filesystem::remove(home + ".config/user-dirs.dirs");
    WriteSettingsFile(app + "zarlo.ini", {"MP3LASTDIR="});
    TMainWindow w(TStartOptions{app, &Dialogs});
    EXPECT_EQ(w.Settings().SongDialogFolder, home);
}

// A stored position that fits stays; one partly or wholly off the screen's
// available area is pulled in; the settings keep the position the user left
// until the window is moved.
TEST_F(StartupPlacesTest, TheWindowStartsWithinTheAvailableAreaAndTheStoredPositionStays)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const bool fits = area.width() >= 550 && area.height() >= 380;
    const QPoint cases[] = {{145, 97},
                            {area.right() - 200, area.bottom() - 100},
                            {-300, -200},
                            {-30000, 40000},
                            {area.x(), area.y()},
                            {area.right() - 549, area.bottom() - 379}};
    for (const QPoint stored : cases) {
        SCOPED_TRACE("stored " + std::to_string(stored.x()) + "," + std::to_string(stored.y()) + " on " +
                     std::to_string(area.width()) + "x" + std::to_string(area.height()));
        WriteSettingsFile(Ini(), {"LASTX=" + std::to_string(stored.x()), "LASTY=" + std::to_string(stored.y())});
        TMainWindow& w = Create();
        const QRect placed(w.pos(), w.size());
        if (fits) {
            EXPECT_TRUE(area.contains(placed)) << placed.x() << "," << placed.y();
            if (area.contains(QRect(stored, w.size()))) {
                EXPECT_EQ(w.pos(), stored);
            }
        } else {
            // Larger than the area: its top left corner, title strip first.
            EXPECT_EQ(w.pos(), area.topLeft());
        }
        // The designed position, 145,97, by screen: on 1280x1024 at scale 2
        // (640x512) it would leave 55 points on the right off screen.
        const std::map<int, QPoint> designed = {{800, {145, 97}}, {400, {0, 0}}, {1280, {145, 97}}, {640, {90, 97}}};
        if (stored == QPoint(145, 97) && designed.count(area.width())) {
            EXPECT_EQ(w.pos(), designed.at(area.width()));
        }
        w.close();
        const std::string text = ReadWholeFile(Ini());
        EXPECT_NE(text.find("LASTX=" + std::to_string(stored.x()) + "\r\nLASTY=" + std::to_string(stored.y())),
                  std::string::npos);
    }
    // A window the user moved stores where it now is.
    TMainWindow& w = Create();
    w.move(w.pos() + QPoint(3, 4));
    const QPoint moved = w.pos();
    w.close();
    EXPECT_NE(
        ReadWholeFile(Ini()).find("LASTX=" + std::to_string(moved.x()) + "\r\nLASTY=" + std::to_string(moved.y())),
        std::string::npos);
}
