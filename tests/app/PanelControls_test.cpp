// The player panel's controls as the media keys reach them, over the real
// window with the fake decoder module: the state follows the module's mode,
// the song is the one the panel plays, the commands are the panel's buttons
// and sliders, and a question the module fails to answer gets the answer for
// no song without a word to the user, while a failed command is reported
// as the click's would be.
#include "app/FakeDialogs.h"
#include "support/FakeModule.h"
#include "app/MainWindow.h"
#include "app/PageHost.h"
#include "app/WindowTest.h"
#include "app/pages/PlayerPanel.h"
#include "common/FileReader.h"
#include "common/FileError.h"
#include "common/Paths.h"
#include "common/AtomicFile.h"
#include "library/ui/BrowseList.h"
#include "player/PlayerEngine.h"
#include "support/FakeModule.h"
#include "player/ui/Slider.h"

#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace zarlo;

namespace {

std::string Fixture(const std::string& name) { return std::string(ZARLO_TEST_DATA) + "/" + name; }

// Where the controls' failures go.
class TRecordingHost : public IPageHost {
public:
    std::vector<std::string> Errors;
    void ShowPage(TNotebookPage) override {}
    void RefreshView() override {}
    void ReportError(const std::string& text) override { Errors.push_back(text); }
    TDialogs& Dialogs() override { return FDialogs; }

private:
    zarlo::test::TFakeDialogs FDialogs;
};

class PanelControlsTest : public zarlo::test::TWindowTest {
protected:
    zarlo::test::TFakeModule Fake; // unloaded after the window
    TFakeScript* S = nullptr;

    ~PanelControlsTest() override { Window.reset(); }

    // The window with the fake module over two songs, the second marked.
    TMainWindow& Start()
    {
        EXPECT_TRUE(Fake.Install(Path("elamp.esp"))) << Fake.Error();
        S = &Fake.Script();
        S->results["ESGetPlayerMode"] = esModeClosed;
        S->results["ESGetSize"] = 200000;
        S->results["ESGetPos"] = 12000;
        TLibrary t;
        const std::string rows[][4] = {{"Tone", "Ann", Fixture("decoder/tone2s.mp3"), "n"},
                                       {"Beep", "Bob", Fixture("decoder/mono1s.mp3"), "y"}};
        for (const auto& row : rows) {
            const int r = AppendEntry(t);
            t.SetText(r, lcTitle, row[0]);
            t.SetText(r, lcAuthor, row[1]);
            t.SetText(r, lcPath, row[2]);
            t.SetText(r, lcMark, row[3]);
        }
        SaveLibrary(t, Path("songs.zlb"));
        std::ofstream(Path("zarlo.ini"), std::ios::binary)
            << "[ZARLO]\r\nAUTOLOAD=True\r\nLASTLIB=" << Path("songs.zlb") << "\r\nOWNER=True\r\n";
        Create();
        Window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        return *Window;
    }
};

TEST_F(PanelControlsTest, TheControlsAreThePanelsAndFollowTheModule)
{
    TMainWindow& w = Start();
    TElPlayer* player = w.Player();
    TRecordingHost host;
    TPanelControls c(Panel(), player, host);
    ASSERT_TRUE(c.HasPlayer());
    EXPECT_EQ(c.State(), TPlayState::Stopped);
    EXPECT_FALSE(c.ContinuousPlay());

    DoubleClickRow(0);
    ASSERT_TRUE(c.ContinuousPlay());
    struct {
        int Mode;
        TPlayState State;
    } const modes[] = {{esModePlaying, TPlayState::Playing}, {esModePaused, TPlayState::Paused},
                       {esModeEnded, TPlayState::Stopped},   {esModeReady, TPlayState::Stopped},
                       {esModeClosed, TPlayState::Stopped},  {esModePlaying, TPlayState::Playing}};
    for (const auto& m : modes) {
        S->results["ESGetPlayerMode"] = m.Mode;
        EXPECT_EQ(c.State(), m.State) << m.Mode;
    }
    TSongShown song = c.Song();
    EXPECT_EQ(song.Title, "Tone");
    EXPECT_EQ(song.Author, "Ann");
    EXPECT_EQ(song.Path, Fixture("decoder/tone2s.mp3"));
    EXPECT_EQ(song.LengthMs, 200000);
    EXPECT_EQ(song.Number, 1);
    EXPECT_EQ(c.PositionMs(), 12000);
    EXPECT_TRUE(c.CanMove());

    // The sliders: a move is a drag of the thumb let go there.
    c.MoveTo(30);
    EXPECT_EQ(S->CallsOf("ESSetPos").back(), "ESSetPos(1,30000)");
    c.SetVolume(16384);
    EXPECT_EQ(Panel().VolumeSlider()->value(), 16384);
    EXPECT_EQ(S->CallsOf("ESSetVolume").back(), "ESSetVolume(1," + std::to_string(16384 | 16384 << 16) + ")");
    EXPECT_EQ(c.Volume(), 16384);

    // Next song: the queue's second row.
    c.Next();
    song = c.Song();
    EXPECT_EQ(song.Title, "Beep");
    EXPECT_EQ(song.Number, 2);
    EXPECT_EQ(player->InputName(), Fixture("decoder/mono1s.mp3"));

    // Questions the module cannot answer: no song's answers, nothing said.
    S->results["ESGetPos"] = -1;
    S->results["ESGetSize"] = -1;
    S->results["ESLastError"] = esErrInput;
    EXPECT_EQ(c.PositionMs(), 0);
    EXPECT_EQ(c.Song().LengthMs, 0);
    EXPECT_TRUE(host.Errors.empty());
    // A command that fails is reported like the click.
    S->results["ESPause"] = 0;
    c.PauseResume();
    ASSERT_EQ(host.Errors.size(), 1u);
    EXPECT_EQ(host.Errors[0], EngineMessages[esErrInput]);

    S->results["ESLastError"] = 0;
    c.Stop();
    EXPECT_FALSE(c.ContinuousPlay());
    EXPECT_TRUE(Panel().isHidden());
    EXPECT_TRUE(Dialogs.Errors.empty());
}

} // namespace
