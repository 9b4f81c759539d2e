// Going on where the last run stopped, with the real decoder module and the
// test sound server: closed at 12.3 s, the next start shows the song in its
// folder, current, and the player paused there; Play goes on from it.
#include "app/ControlNames.h"
#include "app/PlaybackWindow.h"

#include "app/pages/PlayerPanel.h"
#include "decoder/RunProgram.h"
#include "player/PlayerEngine.h"
#include "support/TestSupport.h"

#include <QTest>

#include <filesystem>

using namespace zarlo;
using zarlo::dectest::RunProgram;

namespace {

class ResumeSoundTest : public test::PlaybackWindowTest {
protected:
    void SetUp() override
    {
        const char* server = std::getenv("PULSE_SERVER");
        if (!server || !*server)
            GTEST_SKIP() << "PULSE_SERVER is not set: run under scripts/test.sh for the real-sound tests";
        std::filesystem::copy_file(std::string(ZARLO_BIN_DIR) + "/elamp.esp", Path("elamp.esp"));
    }
    // Starts the window over a .zdb library of one song in folders Rock / Live
    // and one at the top level.
    TMainWindow& StartWith(const std::string& song, const std::vector<std::string>& settings)
    {
        TLibrary lib;
        lib.SetTexts(0, {"Top", "", "", "n", Path("none.wav")});
        lib.SetTexts(lib.AddBlank(), {"Long", "Band", "", "n", song, "Rock", "Live"});
        SaveLibraryFile(lib, Path("lib.zdb"), TLibraryFormat::Database);
        std::vector<std::string> lines = {"AUTOLOAD=True", "LASTLIB=" + Path("lib.zdb"), "OWNER=True"};
        lines.insert(lines.end(), settings.begin(), settings.end());
        test::WriteSettingsFile(Ini(), lines);
        Create();
        Show();
        return *Window;
    }
    std::string IniValue(const std::string& key) const
    {
        const std::string text = test::ReadBytes<std::string>(Ini());
        const size_t at = text.find("\r\n" + key + "=");
        if (at == std::string::npos)
            return "?";
        const size_t from = at + key.size() + 3;
        return text.substr(from, text.find("\r\n", from) - from);
    }
};

TEST_F(ResumeSoundTest, ClosedAtTwelvePointThreeSecondsTheNextStartIsPausedThereInTheSongsFolder)
{
    const std::string song = Path("long.wav");
    ASSERT_EQ(RunProgram({"sox", "-n", "-r", "44100", "-b", "16", "-c", "2", song, "synth", "20", "sine", "440"}), 0);
    {
        TMainWindow& w = StartWith(song, {});
        ASSERT_TRUE(w.Player()->Initialized());
        const int row = w.Library().FindPath(song);
        Panel().Playback().PlaySong(w.Library(), row);
        w.Player()->SetPosition(12000);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.Player()->Position() >= 12300; }, 5000));
        w.close();
    }
    Window.reset();
    EXPECT_EQ(IniValue("LASTSONG"), song);
    const int stored = std::stoi(IniValue("LASTPOS"));
    EXPECT_NEAR(stored, 12300, 500);

    // Started again over the settings the first run wrote.
    Create();
    TMainWindow& again = Show();
    EXPECT_EQ(again.FolderPath().Level, 2);
    EXPECT_EQ(again.FolderPath().Caption[0], "Rock");
    EXPECT_EQ(again.FolderPath().Caption[1], "Live");
    EXPECT_EQ(again.ViewRows().Name(again.List()->CurrentRow()), "Long");
    EXPECT_TRUE(again.Player()->Paused());
    EXPECT_EQ(again.Player()->InputName(), song);
    EXPECT_NEAR(again.Player()->Position(), 12300, 500);
    // Play goes on from there.
    Click(ctl::Play);
    ASSERT_TRUE(QTest::qWaitFor([&] { return again.Player()->Position() >= 12900; }, 3000));
    EXPECT_FALSE(again.Player()->Paused());
    again.close();
    Window.reset();

    // With RESUME off nothing is kept; with the song gone nothing comes back.
    StartWith(song, {"RESUME=False"}).close();
    Window.reset();
    EXPECT_EQ(IniValue("LASTSONG"), "");
    test::WriteSettingsFile(Ini(), {"AUTOLOAD=True", "LASTLIB=" + Path("lib.zdb"), "OWNER=True",
                                    "LASTSONG=" + Path("gone.wav"), "LASTPOS=5000"});
    Dialogs.Errors.clear();
    Create();
    Show();
    EXPECT_EQ(Window->FolderPath().Level, 0);
    EXPECT_EQ(Window->Player()->PlayerMode(), esModeClosed);
    EXPECT_TRUE(Dialogs.Errors.empty()) << Dialogs.Errors.front();
}

} // namespace
