// Playing from the real main window on Qt's offscreen platform: a song row
// opened in the Browse list starts queue play, the player panel slides and
// folds, the level gauges follow the module's output thread, the queue is
// shown in the list, the sliders' keys seek and set the volume, and another
// program receives the player's command line split into arguments, the
// song's path whole among them. With the real decoder module and the test
// sound server, a two-song queue plays through to the sink by itself.
#include "app/ControlNames.h"
#include "app/FakeDialogs.h"
#include "app/MainWindow.h"
#include "app/PlaybackWindow.h"
#include "app/WindowTest.h"
#include "app/pages/PlayerPanel.h"
#include "common/AtomicFile.h"
#include "common/FileError.h"
#include "common/FileReader.h"
#include "common/Paths.h"
#include "library/ui/BrowseList.h"
#include "platform/Dialogs.h"
#include "player/PlayerEngine.h"
#include "player/ui/Gauge.h"
#include "player/ui/Slider.h"
#include "skin/ImageButton.h"
#include "skin/SkinWidgets.h"
#include "support/FakeModule.h"
#include "support/SoundRecording.h"

#include <QDesktopServices>
#include <QHelpEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QUrl>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace zarlo;
using zarlo::test::SinkMonitor;
using zarlo::test::TRecording;

namespace {

using zarlo::test::Fixture;
using zarlo::test::PlaybackWindowTest;

TEST_F(PlaybackWindowTest, OpeningASongRowPlaysTheQueueThroughThePanel)
{
    UseFakeModule();
    const std::string a = Fixture("decoder/tone2s.mp3"), b = Fixture("decoder/mono1s.mp3");
    TMainWindow& w = Start({{"Song A", a}, {"Song B", b, "y"}});
    TPlayerPanel& panel = Panel();
    EXPECT_FALSE(panel.isVisible());

    DoubleClickRow(0);
    EXPECT_EQ(Played(), std::vector<std::string>{a}) << "the first song starts with the click";
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.geometry(), QRect(23, 134, 386, 55));
    EXPECT_EQ(panel.SlideSteps(), 14);
    EXPECT_TRUE(Shown(ctl::FoldPanel));
    EXPECT_FALSE(Shown(ctl::UnfoldPanel));
    EXPECT_EQ(panel.PositionSlider()->Model().Max(), 2);
    EXPECT_TRUE(panel.PositionTick().isActive());

    // The position tick writes the line from the analysed length (2 s).
    S->results["ESGetPlayerMode"] = esModePlaying;
    S->results["ESGetPos"] = 1000;
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.NowPlaying()->text().contains("0:1"); }, 2000));
    EXPECT_EQ(panel.NowPlaying()->text(), QStringLiteral("Now playing \"Song A\" - 0:1 from 0:2"));

    // The end of the song moves on by itself; Stop after the last folds the
    // panel away.
    S->results["ESGetPos"] = 2000;
    QTest::qWait(1100);
    EXPECT_EQ(Played().size(), 1u) << "the thumb at the length is not yet the end";
    S->results["ESGetPlayerMode"] = esModeEnded;
    ASSERT_TRUE(QTest::qWaitFor([&] { return Played().size() == 2; }, 3000));
    EXPECT_EQ(Played()[1], b);
    S->results["ESGetPlayerMode"] = esModePlaying;
    Click(ctl::Stop);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(S->CallsOf("ESStop").size(), 1u);
    EXPECT_TRUE(Dialogs.Errors.empty());
    (void)w;
}

TEST_F(PlaybackWindowTest, ThePanelFollowsTheModulesMoveOnToTheQueuedSongWithoutWaitingForThePositionTick)
{
    UseFakeModule("fake_module_queue.esp");
    S->results["ESJoinCount"] = 0;
    const std::string a = Fixture("decoder/tone2s.mp3"), b = Fixture("decoder/mono1s.mp3");
    Start({{"Song A", a}, {"Song B", b, "y"}});
    TPlayerPanel& panel = Panel();
    DoubleClickRow(0);
    S->results["ESGetPlayerMode"] = esModePlaying;
    S->results["ESGetPos"] = 1500; // the last half second of A
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.JoinCheck().isActive(); }, 2000));
    EXPECT_TRUE(panel.NowPlaying()->text().contains("Song A")) << panel.NowPlaying()->text().toStdString();
    // With the position tick held, the module's move on to B shows by the
    // quick check alone, well within a tick's 500 ms.
    panel.PositionTick().stop();
    S->results["ESGetPos"] = 0;
    S->results["ESJoinCount"] = 1;
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.NowPlaying()->text().contains("Song B"); }, 250))
        << panel.NowPlaying()->text().toStdString();
    EXPECT_FALSE(panel.JoinCheck().isActive());
    EXPECT_EQ(Played(), std::vector<std::string>{a}) << "a joined song is not opened again";
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(PlaybackWindowTest, ASongWhoseFileNameIsNoUtf8PlaysFromItsRealBytesAfterTheLibraryIsReadAgain)
{
    UseFakeModule();
    // An old archive's Latin-1 name, stored in the library file and read
    // back at start-up: the path keeps its bytes, so the module gets them.
    const std::string song = Path(std::string("Ma") + '\xF1' + "ana.mp3");
    std::filesystem::copy_file(Fixture("decoder/tone2s.mp3"), song);
    Start({{"Song", song}});
    ASSERT_EQ(Window->Library().Text(lcPath, 0), song);
    DoubleClickRow(0);
    EXPECT_EQ(Played(), std::vector<std::string>{song});
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(PlaybackWindowTest, UndoAndRedoWhileASongOfTheLibraryPlaysLeaveItPlaying)
{
    UseFakeModule();
    const std::string a = Fixture("decoder/tone2s.mp3"), b = Fixture("decoder/mono1s.mp3");
    TMainWindow& w = Start({{"Song A", a}, {"Song B", b}});
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    DoubleClickRow(0);
    S->results["ESGetPlayerMode"] = esModePlaying;
    ASSERT_EQ(Played(), std::vector<std::string>{a});

    // The playing song's own entry deleted and brought back, then deleted again.
    w.List()->setFocus();
    w.List()->SetCurrentRow(0);
    Click(ctl::DeleteItem);
    ASSERT_EQ(w.Library().Count(), 1);
    QTest::keyClick(w.List(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.Library().Count(), 2);
    QTest::keyClick(w.List(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(w.Library().Count(), 1);
    QTest::keyClick(w.List(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.Library().Count(), 2);

    EXPECT_TRUE(S->CallsOf("ESStop").empty());
    EXPECT_TRUE(S->CallsOf("ESPause").empty());
    EXPECT_EQ(Played(), std::vector<std::string>{a});
    EXPECT_TRUE(Panel().isVisible());
    EXPECT_TRUE(Panel().PositionTick().isActive());
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(PlaybackWindowTest, MinimizeAndMaximizeSlideThePanelAndANewSongKeepsItCompact)
{
    UseFakeModule();
    Start({{"Song A", Fixture("decoder/tone2s.mp3"), "y"}, {"Song B", Fixture("decoder/mono1s.mp3"), "y"}});
    TPlayerPanel& panel = Panel();
    DoubleClickRow(0);
    const int before = panel.SlideSteps();
    Click(ctl::FoldPanel);
    EXPECT_EQ(panel.geometry(), QRect(23, 178, 386, 11));
    EXPECT_EQ(panel.SlideSteps() - before, 11);
    EXPECT_TRUE(Shown(ctl::UnfoldPanel));
    EXPECT_FALSE(Shown(ctl::FoldPanel));

    S->results["ESGetPlayerMode"] = esModePlaying;
    Panel().NextSong();
    EXPECT_EQ(Played().size(), 2u);
    EXPECT_EQ(panel.geometry(), QRect(23, 178, 386, 11)) << "a new song leaves the strip as it is";

    Click(ctl::UnfoldPanel);
    EXPECT_EQ(panel.geometry(), QRect(23, 134, 386, 55));
    EXPECT_EQ(panel.SlideSteps() - before, 22);
    EXPECT_TRUE(Shown(ctl::FoldPanel));
    EXPECT_TRUE(Shown(ctl::Play));
}

TEST_F(PlaybackWindowTest, ALongNowPlayingLineEndsInAnEllipsisAndShowsWholeInAToolTip)
{
    UseFakeModule();
    // Each title within the 50 bytes a library file keeps of a text.
    const std::string longTitle = "A title long enough to run past the line's end!!";
    Start({{longTitle, Fixture("decoder/tone2s.mp3")}, {"Short", Fixture("decoder/mono1s.mp3")}});
    TLineLabel* line = Panel().NowPlaying();
    S->results["ESGetPlayerMode"] = esModePlaying;
    S->results["ESGetPos"] = 1000;
    for (const int row : {0, 1}) {
        const bool isLong = row == 0;
        DoubleClickRow(row);
        const std::string title = isLong ? longTitle : "Short";
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return line->text().startsWith(QString::fromStdString("Now playing \"" + title + "\" - ")); }, 2000));
        const QString whole = line->text();
        SCOPED_TRACE(whole.toStdString());
        EXPECT_EQ(line->Cut(), isLong);
        const QString shown = line->ShownText();
        EXPECT_LE(line->fontMetrics().horizontalAdvance(shown), line->contentsRect().width());
        if (isLong) {
            EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
            EXPECT_TRUE(whole.startsWith(shown.chopped(1)));
        } else {
            EXPECT_EQ(shown, whole);
        }
        // Resting the pointer on the line: the whole text, or no tip.
        QToolTip::hideText();
        ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
        const QPoint at = line->rect().center();
        QHelpEvent help(QEvent::ToolTip, at, line->mapToGlobal(at));
        QCoreApplication::sendEvent(line, &help);
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), isLong ? whole : QString());
        Panel().Stop();
    }
}

TEST_F(PlaybackWindowTest, TheDesktopPlayerOptionIsDimWhileTheBuiltInPlayerPlaysTheSongs)
{
    // With the module, "Use Internal player" decides; without it songs go
    // to the other players whatever it says, so nothing is dimmed.
    for (const bool module : {false, true}) {
        SCOPED_TRACE(module ? "with the module" : "without the module");
        if (module)
            UseFakeModule();
        Start({{"Song", Fixture("decoder/tone2s.mp3")}});
        ASSERT_EQ(Window->Player()->Initialized(), module);
        Click(ctl::ShowConfigPage);
        TOptionImage* internal = Window->Option(QString::fromLatin1(ctl::UseInternalPlayer));
        TOptionImage* desktop = Window->Option(QString::fromLatin1(ctl::UseDesktopPlayer));
        const QLabel* label = nullptr;
        for (const QLabel* l : Window->Pages()->widget(pgConfig)->findChildren<QLabel*>())
            if (l->buddy() == desktop)
                label = l;
        ASSERT_NE(label, nullptr);
        ASSERT_TRUE(internal->Checked());
        EXPECT_EQ(desktop->isEnabled(), !module);
        EXPECT_EQ(label->isEnabled(), !module);
        // Dim: its picture and its label's text fade into the page.
        const QImage dimPicture = desktop->grab().toImage();
        Click(ctl::UseInternalPlayer);
        EXPECT_TRUE(desktop->isEnabled());
        EXPECT_TRUE(label->isEnabled());
        if (module) {
            EXPECT_NE(dimPicture, desktop->grab().toImage());
        }
        // A dimmed option still holds its value, and OK stores it.
        Click(ctl::UseInternalPlayer);
        Click(ctl::ApplyConfig);
        EXPECT_TRUE(Window->Settings().UseDesktopPlayer);
        EXPECT_TRUE(Window->Settings().UseInternalPlayer);
        Window.reset();
    }
}

TEST_F(PlaybackWindowTest, TheSlidersKeysMoveThePlayingSongAndSetItsVolume)
{
    UseFakeModule();
    const std::string a = Fixture("decoder/tone2s.mp3");
    TMainWindow& w = Start({{"Song A", a}});
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    DoubleClickRow(0);
    ASSERT_EQ(Played(), std::vector<std::string>{a});
    S->results["ESGetPlayerMode"] = esModePlaying;
    S->results["ESGetPos"] = 1000;
    TPlayerPanel& panel = Panel();
    // Reached with Tab from the player's buttons.
    QWidget* next = w.findChild<QWidget*>(QString::fromLatin1(ctl::NextSong));
    next->setFocus();
    QTest::keyClick(next, Qt::Key_Tab);
    ASSERT_TRUE(panel.PositionSlider()->hasFocus());
    // A step of the two-second song: one second on, the song there.
    QTest::keyClick(panel.PositionSlider(), Qt::Key_Right);
    ASSERT_FALSE(S->CallsOf("ESSetPos").empty());
    EXPECT_EQ(S->CallsOf("ESSetPos").back(), "ESSetPos(1,1000)");
    QTest::keyClick(panel.PositionSlider(), Qt::Key_Tab);
    ASSERT_TRUE(panel.VolumeSlider()->hasFocus());
    S->calls.clear();
    QTest::keyClick(panel.VolumeSlider(), Qt::Key_PageDown);
    EXPECT_EQ(panel.VolumeSlider()->value(), 65535 - 6500);
    ASSERT_FALSE(S->CallsOf("ESSetVolume").empty());
    EXPECT_EQ(S->CallsOf("ESSetVolume").back(), "ESSetVolume(1," + std::to_string((59035u << 16) | 59035u) + ")");
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(PlaybackWindowTest, ThePlayersKeysOnTheBrowsePageLeaveTheListsOwnKeysAlone)
{
    UseFakeModule();
    const std::string a = Fixture("decoder/tone2s.mp3"), b = Fixture("decoder/mono1s.mp3");
    TMainWindow& w = Start({{"Song A", a}, {"Song B", b, "y"}});
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.List()->setFocus();
    w.List()->SetCurrentRow(0);
    const auto press = [&](Qt::Key key) { QTest::keyClick(w.List(), key, Qt::ControlModifier | Qt::AltModifier); };
    press(Qt::Key_P); // nothing open: the current row plays
    EXPECT_EQ(Played(), std::vector<std::string>{a});
    S->results["ESGetPlayerMode"] = esModePlaying;
    press(Qt::Key_P);
    EXPECT_EQ(S->CallsOf("ESPause").size(), 1u);
    S->results["ESGetPlayerMode"] = esModePaused;
    press(Qt::Key_P);
    EXPECT_EQ(S->CallsOf("ESResume").size(), 1u);
    S->results["ESGetPlayerMode"] = esModePlaying;
    press(Qt::Key_B); // the first second of the only song: from its start
    EXPECT_EQ(S->CallsOf("ESSetPos").back(), "ESSetPos(1,0)");
    press(Qt::Key_S);
    EXPECT_EQ(S->CallsOf("ESStop").size(), 1u);
    EXPECT_FALSE(Panel().isVisible());
    // Queue play from the list's Enter, then Next from the keyboard.
    QTest::keyClick(w.List(), Qt::Key_Return);
    S->results["ESGetPlayerMode"] = esModePlaying;
    press(Qt::Key_N);
    EXPECT_EQ(Played(), (std::vector<std::string>{a, a, b}));
    // The list's rows and marks are as they were.
    EXPECT_EQ(w.Library().Text(lcMark, 0), "n");
    EXPECT_EQ(w.Library().Text(lcMark, 1), "y");
    EXPECT_TRUE(Dialogs.Errors.empty());
    // Each key with a modifier is listed in the help page.
    const std::string help = ReadWholeFile(std::string(ZARLO_TEST_DATA) + "/../../help/index.html");
    for (const TPlayerPanel::TPlayerKey& k : TPlayerPanel::PlayerKeys()) {
        const QString text = k.Key.toString(QKeySequence::PortableText);
        if (!text.startsWith("Ctrl+Alt+"))
            continue;
        const std::string listed = "<kbd>Ctrl</kbd>+<kbd>Alt</kbd>+<kbd>" + text.mid(9).toStdString() + "</kbd>";
        EXPECT_NE(help.find(listed), std::string::npos) << listed;
    }
    // The same keys do nothing on another page.
    ClickButton(ctl::ShowConfigPage);
    S->calls.clear();
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(S->CallsOf("ESStop").empty());
}

TEST_F(PlaybackWindowTest, GaugesFollowTheBlocksPlayedOnTheModulesThread)
{
    UseFakeModule();
    Start({{"Song A", Fixture("decoder/tone2s.mp3")}});
    DoubleClickRow(0);
    TGauge* left = Panel().Gauge(0);
    TGauge* right = Panel().Gauge(1);
    EXPECT_EQ(left->Max(), 100);

    // Left swings by 16384 around 0, right by 4096.
    std::vector<std::int16_t> block;
    // Frames are interleaved left, right. The sign flips from frame to frame, so the mean is 0 and
    // the peak is the amplitude itself; 1000 frames make 2000 samples, or the 4000 bytes passed to
    // out.
    for (int f = 0; f < 1000; ++f) {
        block.push_back(f % 2 ? 16384 : -16384);
        block.push_back(f % 2 ? 4096 : -4096);
    }
    // The callbacks arrive on a thread that is not the window's, and Qt widgets may be touched on
    // the GUI thread alone. The gauges therefore change later, once the wait below runs the event
    // loop.
    std::thread module([&] {
        S->action(1, S->outUser);
        for (int i = 0; i < 2; ++i)
            S->out(block.data(), 16, 2, 44100, static_cast<std::int32_t>(block.size() * 2), S->outUser);
    });
    // Joined before going on, because the thread reads block and S by reference.
    module.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return left->Progress() > 0; }, 2000));
    // The scale is 100 until sound arrives and 65535 afterwards; 16384 of 65535 is then 25
    // percent.
    EXPECT_EQ(left->Max(), 65535);
    EXPECT_EQ(left->Progress(), 16384);
    EXPECT_EQ(right->Progress(), 4096);
    EXPECT_EQ(left->Percent(), 25);

    // Action 0 after the blocks empties both gauges, again through the event loop.
    std::thread done([&] { S->action(0, S->outUser); });
    done.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return left->Progress() == 0; }, 2000));
    EXPECT_EQ(right->Progress(), 0);
    EXPECT_EQ(left->Max(), 65535) << "the full scale stays";
}

TEST_F(PlaybackWindowTest, TheQueueIsShownInTheListAndHidingItBringsTheFolderBack)
{
    UseFakeModule();
    TMainWindow& w = Start({{"Song A", Fixture("decoder/tone2s.mp3")},
                            {"Song B", Fixture("decoder/mono1s.mp3"), "y"},
                            {"Song C", "/nowhere/c.mp3", "y"}});
    DoubleClickRow(0);
    Click(ctl::ToggleQueueView);
    QLabel* pnQ = Panel().QueuePanel();
    EXPECT_TRUE(pnQ->isVisible());
    EXPECT_EQ(pnQ->text(), QStringLiteral("Play list"));
    EXPECT_TRUE(w.QueueShown());
    ASSERT_EQ(w.ViewRows().RowCount(), 3);
    EXPECT_EQ(w.ViewRows().Cell(vcTitle, 2), "Song C");
    EXPECT_EQ(w.List()->y(), 20);
    // Opening a row of the shown queue does nothing.
    S->calls.clear();
    DoubleClickRow(1);
    EXPECT_TRUE(S->calls.empty());

    Click(ctl::ToggleQueueView);
    EXPECT_FALSE(pnQ->isVisible());
    EXPECT_FALSE(w.QueueShown());
    EXPECT_EQ(ViewLibraryRow(w.Library(), w.ViewRows(), 0), 0);
}

TEST_F(PlaybackWindowTest, TheOtherPlayerGetsTheSplitLineWithTheWholePathAndNothingElseRuns)
{
    UseFakeModule();
    const std::string player = Path("player.sh");
    std::ofstream(player) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$0.args\"\n";
    std::filesystem::permissions(player, std::filesystem::perms::owner_all);
    const std::string hostile =
        Path("a \"b\" 'c';$(touch " + Path("pwned") + ")`touch " + Path("pwned2") + "` & x|y.mp3");
    Start({{"Song", hostile}}, {"OWNER=False", "DEFAULTPLAYER=False", "APPATH=" + player, "APLINE=--play ### --now"});
    DoubleClickRow(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return FileExists(player + ".args"); }, 5000));
    const std::string nul(1, '\0');
    const std::string args = "--play" + nul + hostile + nul + "--now" + nul;
    // The player may still be writing: the check below shows what it wrote.
    (void)QTest::qWaitFor([&] { return ReadWholeFile(player + ".args") == args; }, 2000);
    EXPECT_EQ(ReadWholeFile(player + ".args"), args);
    EXPECT_FALSE(FileExists(Path("pwned")));
    EXPECT_FALSE(FileExists(Path("pwned2")));
    EXPECT_FALSE(Panel().isVisible());
    EXPECT_TRUE(Played().empty());
    Window->close();
    Window.reset();
    std::filesystem::remove(player + ".args");

    // A hand-edited line with an unbalanced quote: said, nothing started.
    Start({{"Song", hostile}}, {"OWNER=False", "DEFAULTPLAYER=False", "APPATH=" + player, "APLINE=-x 'a ###"});
    Dialogs.Errors.clear();
    DoubleClickRow(0);
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_EQ(Dialogs.Errors[0],
              "The alternative player command line \"-x 'a ###\" cannot be used: a single quote "
              "at character 4 is not closed. Close the quote, or put a backslash before it.");
    QTest::qWait(200);
    EXPECT_FALSE(FileExists(player + ".args"));
}

// Takes the addresses the desktop would be asked to open.
class TAddressCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> Urls;
public slots:
    void Open(const QUrl& url) { Urls.push_back(url); }
};

TEST_F(PlaybackWindowTest, ASongPathThatBeginsWithADashReachesOtherPlayersAsAWholePathNotAnOption)
{
    UseFakeModule();
    const std::string player = Path("player.sh");
    std::ofstream(player) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$0.args\"\n";
    std::filesystem::permissions(player, std::filesystem::perms::owner_all);
    // Songs stored as relative paths, found from the current folder.
    std::ofstream(Path("-ox.wav")).flush();
    std::ofstream(Path("--version")).flush();
    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(::chdir(Folder().c_str()), 0);
    const std::string nul(1, '\0');
    for (const std::string song : {"-ox.wav", "--version"}) {
        SCOPED_TRACE(song);
        Start({{"Song", song}},
              {"OWNER=False", "DEFAULTPLAYER=False", "ABSPATH=True", "APPATH=" + player, "APLINE=--flag ###"});
        DoubleClickRow(0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return FileExists(player + ".args"); }, 5000));
        const std::string args = "--flag" + nul + Path(song) + nul;
        // The player may still be writing: the check below shows what it wrote.
        (void)QTest::qWaitFor([&] { return ReadWholeFile(player + ".args") == args; }, 2000);
        EXPECT_EQ(ReadWholeFile(player + ".args"), args);
        std::filesystem::remove(player + ".args");
        Window->close();
        Window.reset();
    }
    // The desktop's player gets the file's whole address.
    TAddressCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "Open");
    Start({{"Song", "--version"}}, {"OWNER=False", "DEFAULTPLAYER=True", "ABSPATH=True"});
    DoubleClickRow(0);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(::chdir(here), 0);
    ASSERT_EQ(catcher.Urls.size(), 1);
    EXPECT_TRUE(catcher.Urls[0].isLocalFile());
    EXPECT_EQ(catcher.Urls[0].toString(QUrl::FullyEncoded).toStdString(), "file://" + Path("--version"));
}

TEST_F(PlaybackWindowTest, WithoutTheModuleTheAlternativePlayerGetsTheSplitArguments)
{
    // No elamp.esp in the program's folder; the built-in player is chosen.
    const std::string player = Path("player.sh");
    std::ofstream(player) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$0.args\"\n";
    std::filesystem::permissions(player, std::filesystem::perms::owner_all);
    const std::string song = Path("-a 'b' \"c\".mp3");
    Start({{"Song", song}},
          {"OWNER=True", "DEFAULTPLAYER=False", "APPATH=" + player, "APLINE=-q --title \"My song\" ###"});
    QCoreApplication::processEvents();
    ASSERT_FALSE(Window->Player()->Initialized());
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_NE(Dialogs.Errors[0].find("songs are handed to the other player chosen on the Config page (the desktop's "
                                     "player when no alternative player is set)"),
              std::string::npos)
        << Dialogs.Errors[0];
    Dialogs.Errors.clear();
    DoubleClickRow(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return FileExists(player + ".args"); }, 5000));
    const std::string nul(1, '\0');
    const std::string args = "-q" + nul + "--title" + nul + "My song" + nul + song + nul;
    // The player may still be writing: the check below shows what it wrote.
    (void)QTest::qWaitFor([&] { return ReadWholeFile(player + ".args") == args; }, 2000);
    EXPECT_EQ(ReadWholeFile(player + ".args"), args);
    EXPECT_TRUE(Dialogs.Errors.empty());
    EXPECT_FALSE(Panel().isVisible());
}

TEST_F(PlaybackWindowTest, AnOtherPlayerThatCannotBeStartedIsReportedWithItsReasonAndTheWindowStays)
{
    UseFakeModule();
    std::filesystem::create_directory(Path("folder"));
    std::ofstream(Path("not-a-program")) << "#!/bin/sh\n"; // no execute bit
    const struct {
        std::string Program, Reason;
    } cases[] = {
        {Path("missing/player"), std::strerror(ENOENT)},
        {Path("not-a-program"), std::strerror(EACCES)},
        {Path("folder"), std::strerror(EISDIR)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Program);
        Dialogs.Errors.clear();
        Start({{"Song", Path("song.mp3")}},
              {"OWNER=False", "DEFAULTPLAYER=False", "AUTOCLOSE=True", "APPATH=" + c.Program, "APLINE=###"});
        QCoreApplication::processEvents();
        Dialogs.Errors.clear(); // the start-up's note on the module
        DoubleClickRow(0);
        ASSERT_EQ(Dialogs.Errors.size(), 1u);
        EXPECT_EQ(Dialogs.Errors[0],
                  "The alternative player \"" + c.Program + "\" could not be started: " + c.Reason + ".");
        EXPECT_TRUE(Window->isVisible()) << "AUTOCLOSE closes only after a hand-off";
        Window->close();
        Window.reset();
    }
}

TEST_F(PlaybackWindowTest, ADesktopPlayerThatCannotOpenTheSongIsReportedWithItsReason)
{
    UseFakeModule();
    Start({{"Song", Path("gone.mp3")}}, {"OWNER=False", "DEFAULTPLAYER=True", "AUTOCLOSE=True"});
    QCoreApplication::processEvents();
    Dialogs.Errors.clear(); // the start-up's note on the module
    DoubleClickRow(0);
    EXPECT_EQ(Dialogs.Errors, std::vector<std::string>{
                                  "The song \"" + Path("gone.mp3") +
                                  "\" could not be opened with the desktop's player: " + std::strerror(ENOENT) + "."});
    EXPECT_TRUE(Window->isVisible()) << "AUTOCLOSE closes only after a hand-off";
}

TEST(PlayerWidgets, SliderFollowsTheHandAndReportsTheRelease)
{
    TSlider slider(nullptr, 0, 300, 1, 0);
    slider.resize(200, 14);
    int changes = 0, stops = 0;
    slider.Model().OnChange = [&] { ++changes; };
    slider.Model().OnStopTracking = [&] { ++stops; };
    EXPECT_EQ(slider.ValueAt(0), 0);
    EXPECT_EQ(slider.ValueAt(199), 300);

    const QPoint middle(100, 7);
    // Pressing on the track brings the thumb there at once: pixel 100 of 200 is about 150 of 300.
    QTest::mousePress(&slider, Qt::LeftButton, {}, middle);
    const int held = slider.value();
    EXPECT_NEAR(held, 150, 3);
    slider.Model().SetValue(10); // the position tick while the thumb is held
    EXPECT_EQ(slider.value(), held);
    QTest::mouseMove(&slider, QPoint(199, 7));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(199, 7));
    EXPECT_EQ(slider.value(), 300);
    // The press and the move make the two changes; the value set while the thumb was held and the
    // release at the same place add none.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(stops, 1);
    // The thumb stays inside the widget, so at the maximum its centre stops short of the right
    // edge at 199.
    EXPECT_EQ(slider.ThumbCentre(), 196);

    // A disabled slider takes no hand.
    slider.Model().SetEnabled(false);
    QTest::mouseClick(&slider, Qt::LeftButton, {}, middle);
    EXPECT_EQ(slider.value(), 300);
    EXPECT_EQ(stops, 1);
}

TEST(PlayerWidgets, GaugeClampsAndRepaintsOnlyWhenItsPercentageChanges)
{
    TGauge gauge(nullptr, Qt::gray, Qt::green);
    gauge.resize(138, 2);
    // One gauge runs through all the steps, so Repaints is a running total. 655 of 65535 is still
    // 0 percent and repaints nothing, 656 reaches 1 percent and does; a maximum of 0 gives 0
    // percent instead of a division by zero.
    struct {
        int Max, Progress;
        int Shown, Percent, Repaints;
    } const steps[] = {
        {100, 50, 50, 50, 1},    {100, 50, 50, 50, 1},    {100, 500, 100, 100, 2},
        {100, -5, 0, 0, 3},      {65535, 655, 655, 0, 3}, {65535, 656, 656, 1, 4},
        {65535, 700, 700, 1, 4}, {255, 700, 255, 100, 5}, {0, 10, 0, 0, 6},
    };
    for (const auto& st : steps) {
        // The maximum goes first because the progress is clamped to it: 700 under a maximum of 255
        // becomes 255. The two calls together cost at most one repaint.
        gauge.SetMax(st.Max);
        gauge.SetProgress(st.Progress);
        EXPECT_EQ(gauge.Progress(), st.Shown) << st.Max << " " << st.Progress;
        EXPECT_EQ(gauge.Percent(), st.Percent) << st.Max << " " << st.Progress;
        EXPECT_EQ(gauge.Repaints(), st.Repaints) << st.Max << " " << st.Progress;
    }
}

// ---------------------------------------------------------------------------
// Real sound

// Zero crossings per second of one channel of 44.1 kHz stereo in [from, to).
double Frequency(const std::vector<std::int16_t>& s, size_t from, size_t to, int channel)
{
    int crossings = 0;
    // Starts one frame in, as each frame is compared with the one before; a sample of 0 counts as
    // positive. The range must not be empty and must end within the recording.
    for (size_t f = from + 1; f < to; ++f)
        if ((s[(f - 1) * 2 + channel] < 0) != (s[f * 2 + channel] < 0))
            ++crossings;
    // A sine crosses zero twice a cycle, hence the halving: 1320 crossings in 66150 frames, 1.5 s,
    // give 440 Hz.
    return crossings / 2.0 / (double(to - from) / 44100.0);
}

TEST_F(PlaybackWindowTest, TheRealModulePlaysATwoSongQueueIntoTheSoundServer)
{
    const char* server = std::getenv("PULSE_SERVER");
    if (!server || !*server)
        GTEST_SKIP() << "PULSE_SERVER is not set: run under scripts/test.sh for the real-sound test";
    if (::access("/usr/bin/parec", X_OK) != 0)
        GTEST_SKIP() << "parec is not installed";
    const std::string monitor = SinkMonitor();
    std::filesystem::copy_file(std::string(ZARLO_BIN_DIR) + "/elamp.esp", Path("elamp.esp"));
    const std::string raw = Path("rec.raw");
    // The recording runs once silence comes in (its short latency also
    // brings the null sink to real-time pace).
    TRecording rec(monitor, raw, 44100 * 4 / 5);
    ASSERT_TRUE(rec.Ready()) << "parec records nothing from " << monitor;

    // 2 s of 440 Hz left and 660 Hz right, then 1 s of 1000 Hz.
    const std::string a = Fixture("decoder/tone2s.mp3"), b = Fixture("decoder/mono1s.mp3");
    TMainWindow& w = Start({{"Tone", a}, {"Beep", b, "y"}});
    ASSERT_TRUE(w.Player()->Initialized());
    TGauge* left = Panel().Gauge(0);
    int highest = 0, changes = 0, last = 0;
    DoubleClickRow(0);
    bool second = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < end) {
        QTest::qWait(20);
        if (left->Progress() != last) {
            ++changes;
            last = left->Progress();
        }
        highest = std::max(highest, left->Progress());
        second = second || w.Player()->InputName() == b;
        // After the last song queue play ends by itself and Stop folds the
        // panel away.
        if (second && !Panel().Playback().PlayingQueue())
            break;
    }
    rec.Stop();
    ASSERT_TRUE(second) << "the second song never started";
    EXPECT_FALSE(Panel().Playback().PlayingQueue());
    EXPECT_TRUE(Panel().isHidden());
    EXPECT_TRUE(Dialogs.Errors.empty());
    // The gauges moved: the tone at -6 dB peaks about 16000 above its mean.
    EXPECT_GT(changes, 3);
    EXPECT_NEAR(highest, 16000, 2500);

    std::ifstream in(raw, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    const size_t frames = s.size() / 2;
    // Sound starts where the first 10 ms window is louder than a whisper.
    size_t first = 0;
    while (first < frames && std::abs(s[first * 2]) < 1000)
        ++first;
    ASSERT_LT(first + 44100 * 3, frames) << "the recording holds less than three seconds of sound";
    const size_t ms = 441;
    EXPECT_NEAR(Frequency(s, first + 20 * ms, first + 170 * ms, 0), 440, 10);
    EXPECT_NEAR(Frequency(s, first + 20 * ms, first + 170 * ms, 1), 660, 10);
    // The second song follows within the next second and a half.
    size_t beep = first + 200 * ms;
    while (beep + 30 * ms < frames && std::abs(Frequency(s, beep, beep + 30 * ms, 0) - 1000) > 20)
        beep += 5 * ms;
    ASSERT_LT(beep + 30 * ms, frames) << "no 1000 Hz tone after the first song";
    EXPECT_LT(beep, first + 350 * ms);
    EXPECT_NEAR(Frequency(s, beep, beep + 50 * ms, 1), 1000, 20);
    std::printf(
        "sound from %.3f s, second song from %.3f s of the recording; left gauge up to %d of 65535, %d "
        "changes\n",
        first / 44100.0, beep / 44100.0, highest, changes);
}

TEST_F(PlaybackWindowTest, TheWindowClosedOrDestroyedWhileTheRealModulePlaysGoesWithoutACrash)
{
    const char* server = std::getenv("PULSE_SERVER");
    if (!server || !*server)
        GTEST_SKIP() << "PULSE_SERVER is not set: run under scripts/test.sh for the real-sound test";
    std::filesystem::copy_file(std::string(ZARLO_BIN_DIR) + "/elamp.esp", Path("elamp.esp"));
    // Closed the normal way (the settings written), or destroyed with the
    // song still playing: the module's thread is still posting levels to
    // the panel and the pages still refer to the state and the player.
    for (const bool closeFirst : {true, false}) {
        SCOPED_TRACE(closeFirst ? "closed" : "destroyed");
        std::filesystem::remove(Path("zarlo.ini"));
        std::filesystem::remove(Path("songs.zlb"));
        TMainWindow& w = Start({{"Tone", Fixture("decoder/tone2s.mp3")}});
        ASSERT_TRUE(w.Player()->Initialized());
        TGauge* left = Panel().Gauge(0);
        DoubleClickRow(0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return left->Progress() != 0; }, 5000));
        ASSERT_EQ(w.Player()->PlayerMode(), esModePlaying);
        ASSERT_GT(left->Progress(), 0) << "no levels arrived from the module's thread";
        if (closeFirst) {
            EXPECT_TRUE(w.close());
            EXPECT_FALSE(w.isVisible());
            EXPECT_FALSE(w.Player()->Initialized());
            std::ifstream ini(Path("zarlo.ini"), std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(ini)), {});
            EXPECT_NE(text.find("VOLUME="), std::string::npos) << text;
        }
        Window.reset();
        // Level messages still on their way find no panel and are dropped.
        QTest::qWait(50);
        QCoreApplication::processEvents();
        EXPECT_TRUE(Dialogs.Errors.empty());
    }
}

} // namespace

#include "Playback_test.moc"
