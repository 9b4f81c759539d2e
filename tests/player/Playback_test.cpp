// Playback control, continuous play and the queue against the fake decoder
// module: the window's pieces are a small fake that keeps the panel's state,
// the sliders' value rules and what was handed to other programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "library/LibraryFile.h"
#include "player/Playback.h"
#include "player/PlayerEngine.h"
#include "player/SongFileCheck.h"
#include "support/FakeModule.h"
#include "player/UnplayableFiles.h"
#include "support/TestSupport.h"

namespace zarlo {
namespace {

enum class TPanel { Hidden, Full, Compact };

class TFakeUi : public IPlaybackUi {
public:
    TPanel Panel = TPanel::Hidden;
    bool TimerOn = false;
    // Minimum, maximum, increment and value. The maximum of 300 differs from the 200 the scripted
    // song gives, so a test can tell that starting a song set it.
    TSliderValue Position{0, 300, 1, 0};
    TSliderValue Volume{0, 65535, 100, 65535};
    std::string NowPlaying = "Now playing";
    bool QueuePanel = false;
    std::string QueueCaption;
    int ViewChanges = 0, Refreshes = 0, Closes = 0;
    std::vector<std::string> Opened;
    std::vector<std::vector<std::string>> Started; // program, working folder, arguments

    void UnfoldPlayerPanel(bool fromHidden) override
    {
        if (!fromHidden || Panel == TPanel::Hidden)
            Panel = TPanel::Full;
    }
    void FoldPlayerPanel() override { Panel = TPanel::Compact; }
    void HidePlayerPanel() override { Panel = TPanel::Hidden; }
    void SetPositionTickRunning(bool on) override { TimerOn = on; }
    TSliderValue& PositionValue() override { return Position; }
    TSliderValue& VolumeValue() override { return Volume; }
    void SetNowPlaying(const std::string& line) override { NowPlaying = line; }
    void ShowQueuePanel(bool shown, const std::string& caption) override
    {
        QueuePanel = shown;
        QueueCaption = caption;
    }
    void ViewRowsChanged() override { ++ViewChanges; }
    void RefreshView() override { ++Refreshes; }
    void CloseWindow() override { ++Closes; }
    std::vector<std::string> Errors;
    // Runs while an error report is up, as timers do under a modal box.
    std::function<void()> WhileReported;
    int ReportDepth = 0, DeepestReport = 0;
    void ReportError(const std::string& text) override
    {
        Errors.push_back(text);
        ++ReportDepth;
        DeepestReport = std::max(DeepestReport, ReportDepth);
        if (WhileReported)
            WhileReported();
        --ReportDepth;
    }
    // What the hand-offs answer: false stands for a player that could not be started.
    bool HandOffWorks = true;
    bool OpenWithDefaultPlayer(const std::string& path) override
    {
        Opened.push_back(path);
        return HandOffWorks;
    }
    bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& folder) override
    {
        std::vector<std::string> call{program, folder};
        call.insert(call.end(), arguments.begin(), arguments.end());
        Started.push_back(call);
        return HandOffWorks;
    }
    std::vector<std::string> Covers; // the files whose covers were shown
    void ShowSongCover(const std::string& path) override { Covers.push_back(path); }
    bool JoinCheckOn = false;
    void SetJoinCheckRunning(bool on) override { JoinCheckOn = on; }
};

// One library row. Mark is "y" for a selected song and "n" otherwise; the defaults let a test name
// just the fields it needs.
struct TSong {
    std::string Title, Path, Mark = "n", Author = "";
};

class PlaybackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Fake.Load(test::TFakeModule::Built(ModuleFile))) << Fake.Error();
        S = &Fake.Script();
        P->PathToDLL = Fake.Path();
        P->LoadModule();
        S->results["ESGetPlayerMode"] = esModeClosed;
        S->results["ESGetSize"] = 200000;
        S->results["ESGetPos"] = 0;
        S->calls.clear();
        Ui.Position.OnChange = [this] { Play.OnPositionMoved(); };
        Ui.Position.OnStopTracking = [this] { Play.OnPositionReleased(); };
        Ui.Volume.OnChange = [this] { Play.OnVolumeMoved(); };
    }
    void TearDown() override { P->UnloadModule(); }

    // A library of songs at the top level and its folder view.
    void Library(const std::vector<TSong>& songs)
    {
        Songs.Clear();
        for (const TSong& s : songs) {
            const int r = AppendEntry(Songs);
            Songs.SetText(r, lcTitle, s.Title);
            Songs.SetText(r, lcPath, s.Path);
            Songs.SetText(r, lcMark, s.Mark);
            Songs.SetText(r, lcAuthor, s.Author);
        }
        BuildView(Songs, Path, ViewRows);
    }
    // The module as it is while a song plays (mode 4) or after (3).
    void Mode(int mode) { S->results["ESGetPlayerMode"] = mode; }
    // The songs the module was told to play, in order.
    std::vector<std::string> Opened() const { return S->PlayedInputs(); }
    // Starts the next song as the loop tick does, the module then playing.
    void Tick()
    {
        Play.MoveOnIfRequested();
        Mode(esModePlaying);
    }

    std::string ModuleFile = "fake_module.esp";
    test::TFakeModule Fake;
    TFakeScript* S = nullptr;
    TElPlayer Player;
    TElPlayer* P = &Player;
    TLibrary Songs;
    TPlayQueue Queue;
    TViewRows ViewRows;
    TFolderPath Path;
    TSettings Settings = DefaultSettings("/app/");
    bool QueueShown = false;
    std::string AppFolder = "/app/";
    TFakeUi Ui;
    TPlayback Play{{Songs, Queue, ViewRows, Path, Settings, QueueShown, P, AppFolder}, Ui};
};

TEST_F(PlaybackTest, QueuePlayMovesOnAtTheEndOfEachSongAndStopsAfterTheLast)
{
    Library({{"A", "/m/a.mp3", "n", "Ann"}, {"B", "/m/b.mp3", "y", "Bob"}, {"C", "/m/c.mp3", "y"}});
    Play.RequestQueuePlay(0);
    EXPECT_TRUE(S->calls.empty()); // nothing starts before the tick
    Tick();
    EXPECT_EQ(Opened(), std::vector<std::string>{"/m/a.mp3"});
    EXPECT_EQ(Ui.Panel, TPanel::Full);
    EXPECT_TRUE(Ui.TimerOn);
    EXPECT_EQ(Ui.Position.Max(), 200);
    EXPECT_EQ(Play.NowPlayingTitle(), "A");
    EXPECT_EQ(Play.NowPlayingAuthor(), "Ann");
    EXPECT_EQ(Play.SongsStarted(), 1);
    EXPECT_EQ(S->CallsOf("ESSetBuffers").back(), "ESSetBuffers(1,4,16000)");

    // The tick puts the thumb at the song's length: the song still plays
    // its last part; the decoder's end moves on.
    S->results["ESGetPos"] = 200400;
    Play.OnPositionTick();
    EXPECT_EQ(Ui.Position.Value(), 200);
    EXPECT_FALSE(Play.AdvanceRequested()) << "the thumb's whole seconds are not the end of the song";
    Mode(esModeEnded);
    Play.OnPositionTick();
    EXPECT_TRUE(Play.AdvanceRequested());
    Tick();
    EXPECT_EQ(Opened(), (std::vector<std::string>{"/m/a.mp3", "/m/b.mp3"}));
    EXPECT_EQ(Play.NowPlayingAuthor(), "Bob");
    EXPECT_EQ(Play.SongsStarted(), 2);
    EXPECT_EQ(Ui.Position.Value(), 0);
    EXPECT_FALSE(Play.AdvanceRequested()) << "a new song does not start at its end";

    // The module reports the end before the thumb got there: still moves on.
    S->results["ESGetPos"] = 150000;
    Play.OnPositionTick();
    Mode(esModeEnded);
    Play.OnPositionTick();
    EXPECT_FALSE(Ui.TimerOn);
    EXPECT_EQ(Ui.Position.Value(), 0);
    Tick();
    EXPECT_EQ(Opened().back(), "/m/c.mp3");

    // Next song on the last row ends queue play and runs Stop.
    Play.RequestNextSong();
    Play.MoveOnIfRequested();
    EXPECT_FALSE(Play.PlayingQueue());
    EXPECT_EQ(Ui.Panel, TPanel::Hidden);
    EXPECT_EQ(S->CallsOf("ESStop").size(), 1u);
    EXPECT_EQ(Opened().size(), 3u);
}

TEST_F(PlaybackTest, ASongThatFailsToStartIsSkippedAtOnceInQueuePlayAndFoldsThePanelOtherwise)
{
    Library({{"A", "/m/a.mp3", "y"}, {"B", "/m/b.mp3", "y"}});
    S->unopenable = {"/m/a.mp3"};
    S->results["ESLastError"] = 5;
    Play.RequestQueuePlay(0);
    Tick();
    EXPECT_EQ(Opened(), std::vector<std::string>{"/m/b.mp3"}) << "the next song starts in the same tick";
    EXPECT_FALSE(Play.AdvanceRequested());
    EXPECT_EQ(Play.SongsStarted(), 1) << "only songs that started are counted";
    EXPECT_EQ(Ui.Panel, TPanel::Full);
    EXPECT_TRUE(Ui.Errors.empty());

    // Outside continuous play the failure folds and hides the panel.
    Play.Stop();
    Mode(esModeClosed);
    Play.Play(0);
    EXPECT_EQ(Ui.Panel, TPanel::Hidden);
    EXPECT_FALSE(Play.AdvanceRequested());
}

TEST_F(PlaybackTest, MissingSongsAreSkippedOnTheLineInContinuousPlayAndBoxedOnceWhenStartedAlone)
{
    test::TTempDir dir;
    const std::string there = dir.File("b.mp3");
    std::ofstream(there) << "x";
    Settings.AbsPath = false;
    Settings.AltDrive = dir.Path();
    auto missing = [&](const std::string& rest) { return MissingSongText(dir.Path() + rest); };
    // Three missing songs, then one found under its other letter case.
    Library({{"A", "D:\\gone\\a.mp3", "y"},
             {"C", "D:\\gone\\c.mp3", "y"},
             {"D", "D:\\gone\\d.mp3", "y"},
             {"B", "E:\\B.MP3", "y"}});
    // The module cannot open what is not there.
    S->results["ESLastError"] = 5;
    for (const char* gone : {"/gone/a.mp3", "/gone/c.mp3", "/gone/d.mp3"})
        S->unopenable.insert(dir.Path() + gone);
    // The loop tick keeps running under a modal box.
    Ui.WhileReported = [&] {
        for (int i = 0; i < 5; ++i)
            Play.MoveOnIfRequested();
    };
    Play.RequestQueuePlay(0);
    Tick();
    EXPECT_TRUE(Ui.Errors.empty()) << "queue play waits for nobody";
    EXPECT_EQ(Ui.NowPlaying, missing("/gone/d.mp3") + " Skipped.");
    EXPECT_EQ(Opened(), std::vector<std::string>{there}) << "the found song plays in the same tick";
    EXPECT_FALSE(Play.AdvanceRequested());
    EXPECT_EQ(Ui.Panel, TPanel::Full);
    // Random play passes over them as well.
    Play.RequestRandomPlay();
    Tick();
    EXPECT_EQ(Opened(), (std::vector<std::string>{there, there}));
    EXPECT_TRUE(Ui.Errors.empty());

    // Started alone, by Play or as a queue of that one song: one box, also
    // while the loop tick runs under it.
    Play.Stop();
    Mode(esModeClosed);
    Play.Play(1);
    EXPECT_EQ(Ui.Errors, std::vector<std::string>{missing("/gone/c.mp3")});
    Library({{"A", "D:\\gone\\a.mp3"}, {"B", "E:\\B.MP3"}});
    Play.RequestQueuePlay(0);
    Tick();
    EXPECT_EQ(Ui.Errors, (std::vector<std::string>{missing("/gone/c.mp3"), missing("/gone/a.mp3")}));
    EXPECT_EQ(Ui.DeepestReport, 1);
    EXPECT_FALSE(Play.PlayingQueue());
    EXPECT_EQ(Ui.Panel, TPanel::Hidden);

    // A file that is there but fails to start: the decoder's reason.
    S->unopenable.insert(there);
    Play.Play(1);
    EXPECT_EQ(Ui.Errors.back(), "The song file \"" + there + "\" cannot be played: Input stream failure.");
    EXPECT_EQ(Ui.Errors.size(), 3u);
}

TEST_F(PlaybackTest, ALongRunOfSongsThatCannotPlayIsPassedOverInPiecesOfTicks)
{
    std::vector<TSong> songs;
    for (int i = 0; i < TPlayback::SkipsPerTick + 4; ++i)
        songs.push_back({"Gone", "/gone/" + std::to_string(i) + ".mp3", "y"});
    songs.push_back({"Last", "/m/last.mp3", "y"});
    Library(songs);
    for (const TSong& song : songs)
        if (song.Title == "Gone")
            S->unopenable.insert(song.Path);
    Play.RequestQueuePlay(0);
    Tick();
    EXPECT_EQ(Play.QueueIndex(), TPlayback::SkipsPerTick);
    EXPECT_TRUE(Play.AdvanceRequested()) << "the rest waits for the next tick";
    EXPECT_TRUE(Opened().empty());
    Tick();
    EXPECT_EQ(Opened(), std::vector<std::string>{"/m/last.mp3"});
    EXPECT_TRUE(Ui.Errors.empty());
}

TEST_F(PlaybackTest, ASongThatCannotBePlayedIsReportedWithItsReasonAndSkippedInContinuousPlay)
{
    test::TTempDir dir;
    const test::TUnplayableFiles files(dir);
    const std::string &empty = files.Empty, &text = files.Text, &locked = files.Locked, &folder = files.Folder,
                      &real = files.Real;
    auto cannot = [](const std::string& path, const std::string& why) {
        return "The song file \"" + path + "\" cannot be played: " + why + ".";
    };
    const struct {
        std::string Path, Text;
    } cases[] = {
        {dir.File("gone.mp3"), MissingSongText(dir.File("gone.mp3"))},
        {empty, cannot(empty, "it is empty")},
        {text, cannot(text, "it holds no MP3 stream")},
        {folder, cannot(folder, "it is not a regular file")},
        {locked, cannot(locked, std::strerror(EACCES))},
        {real, cannot(real, "Input stream failure")},
    };
    S->results["ESOpen"] = 0;
    S->results["ESLastError"] = esErrInput;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        Library({{"Song", c.Path}, {"Next", "/m/next.mp3"}});
        Ui.Errors.clear();
        // Outside continuous play: a box, and the panel stays away.
        {
            test::TAsNobody nobody;
            Play.Play(0);
        }
        EXPECT_EQ(Ui.Errors, std::vector<std::string>{c.Text});
        EXPECT_EQ(Ui.Panel, TPanel::Hidden);
    }
    // In queue play the song is skipped, the next one plays, and the line
    // says so for a few ticks of it; no box.
    Library({{"Song", text}, {"Next", real, "y"}});
    Ui.Errors.clear();
    S->results["ESOpen"] = 1;
    S->unopenable = {text};
    Play.RequestQueuePlay(0);
    Tick();
    EXPECT_EQ(Opened(), std::vector<std::string>{real});
    EXPECT_TRUE(Ui.Errors.empty());
    const std::string skipped = cannot(text, "it holds no MP3 stream") + " Skipped.";
    for (int i = 0; i < 4; ++i) {
        Play.OnPositionTick();
        EXPECT_EQ(Ui.NowPlaying, skipped);
    }
    Play.OnPositionTick();
    EXPECT_EQ(Ui.NowPlaying.rfind("Now playing \"Next\"", 0), 0u) << Ui.NowPlaying;
}

// The fake module with the gapless queue (ESQueueNext, ESJoinCount).
class GaplessPlaybackTest : public PlaybackTest {
protected:
    void SetUp() override
    {
        ModuleFile = "fake_module_queue.esp";
        PlaybackTest::SetUp();
        S->results["ESJoinCount"] = 0;
    }
};

TEST_F(GaplessPlaybackTest, AQueuedSongTheModuleCannotOpenIsSkippedWithoutAReportForTheSongBefore)
{
    Library({{"A", "/m/a.mp3", "y"}, {"Empty", "/m/empty.mp3", "y"}, {"C", "/m/c.mp3", "y"}});
    S->unopenable = {"/m/empty.mp3"};
    S->results["ESLastError"] = esErrInput;
    Mode(esModePlaying);
    Play.RequestQueuePlay(0);
    Tick();
    ASSERT_EQ(S->CallsOf("ESQueueNext"), std::vector<std::string>{"ESQueueNext(1,/m/empty.mp3)"});
    // At the end of A the module tries the queued song, cannot open it and
    // ends playing; A's input is gone with it, so InitStream fails.
    S->results["ESInitStream"] = 0;
    Mode(esModeEnded);
    EXPECT_NO_THROW(Play.OnPositionTick());
    EXPECT_TRUE(Play.AdvanceRequested());
    S->results["ESInitStream"] = 1;
    Tick();
    EXPECT_EQ(Opened(), (std::vector<std::string>{"/m/a.mp3", "/m/c.mp3"}));
    EXPECT_TRUE(Ui.Errors.empty());
    EXPECT_EQ(Ui.NowPlaying, MissingSongText("/m/empty.mp3") + " Skipped.");
    // Outside continuous play a failing InitStream at the end is reported.
    Play.Stop();
    Play.Play(0);
    S->results["ESInitStream"] = 0;
    Mode(esModeEnded);
    EXPECT_THROW(Play.OnPositionTick(), TElSException);
}

TEST_F(GaplessPlaybackTest, RandomPlayNamesItsNextPickToTheModuleAndThatPickPlaysNext)
{
    std::vector<TSong> songs;
    for (int i = 0; i < 12; ++i)
        songs.push_back({"S" + std::to_string(i), "/m/" + std::to_string(i) + ".mp3"});
    Library(songs);
    Mode(esModePlaying);
    // The path of the last song named to the module.
    const auto named = [&] {
        const std::string call = S->CallsOf("ESQueueNext").back();
        return call.substr(call.find(',') + 1, call.size() - call.find(',') - 2);
    };
    Play.RequestRandomPlay();
    Tick();
    std::vector<std::string> heard = Opened();
    // Songs follow by the module's join (even turns) or by Next, which
    // opens the song named to the module, not a new pick (odd turns).
    for (int turn = 1; turn < 12; ++turn) {
        SCOPED_TRACE(turn);
        const size_t names = S->CallsOf("ESQueueNext").size();
        ASSERT_EQ(names, static_cast<size_t>(turn)) << "the next song was not named as the song started";
        const std::string next = named();
        const size_t opened = Opened().size();
        if (turn % 2 == 0) {
            S->results["ESJoinCount"] = S->results["ESJoinCount"] + 1;
            Play.OnPositionTick();
            EXPECT_EQ(Player.InputName(), next);
            EXPECT_EQ(Opened().size(), opened) << "a joined song is not opened again";
        } else {
            Play.NextSong();
            ASSERT_EQ(Opened().size(), opened + 1);
            EXPECT_EQ(Opened().back(), next);
        }
        heard.push_back(next);
        EXPECT_EQ(Play.SongsStarted(), turn + 1);
        EXPECT_EQ(Queue.Text(lcPath, turn), next);
        EXPECT_EQ(Queue.Id(turn), Songs.IdAt(Songs.FindPath(next)));
        EXPECT_EQ(Play.PlayingQueueRow(), turn);
    }
    EXPECT_EQ(std::set<std::string>(heard.begin(), heard.end()).size(), 12u);
    // The last song: nothing is left to name, and its end ends random play.
    EXPECT_EQ(S->CallsOf("ESQueueNext").size(), 11u);
    Mode(esModeEnded);
    Play.OnPositionTick();
    Tick();
    EXPECT_FALSE(Play.PlayingRandom());
}

TEST_F(GaplessPlaybackTest, TheMovedOnToQueuedSongShowsAtTheQuickCheckNearTheEnd)
{
    Library({{"A", "/m/a.mp3", "y"}, {"B", "/m/b.mp3", "y"}, {"C", "/m/c.mp3", "y"}});
    Mode(esModePlaying);
    Play.RequestQueuePlay(0);
    Tick();
    Play.OnPositionTick();
    ASSERT_EQ(Ui.NowPlaying.rfind("Now playing \"A\"", 0), 0u) << Ui.NowPlaying;
    // Far from the end no quick check runs; within its last second it does.
    EXPECT_FALSE(Ui.JoinCheckOn);
    S->results["ESGetPos"] = 199200;
    Play.OnPositionTick();
    EXPECT_TRUE(Ui.JoinCheckOn);
    // Before the module moves on, the check changes nothing.
    Play.OnJoinCheck();
    EXPECT_EQ(Ui.NowPlaying.rfind("Now playing \"A\"", 0), 0u) << Ui.NowPlaying;
    // The module went on to B: the check shows it without a position tick,
    // and stops until B nears its end.
    S->results["ESJoinCount"] = 1;
    S->results["ESGetPos"] = 0;
    const size_t covers = Ui.Covers.size();
    Play.OnJoinCheck();
    EXPECT_EQ(Ui.NowPlaying.rfind("Now playing \"B\"", 0), 0u) << Ui.NowPlaying;
    ASSERT_EQ(Ui.Covers.size(), covers + 1);
    EXPECT_EQ(Ui.Covers.back(), "/m/b.mp3");
    EXPECT_EQ(Play.PlayingQueueRow(), 1);
    EXPECT_FALSE(Ui.JoinCheckOn);
    // The tick after it sees no second move on.
    Play.OnPositionTick();
    EXPECT_EQ(Play.PlayingQueueRow(), 1);
    EXPECT_EQ(Play.SongsStarted(), 2);
    // A check while the module is not playing stops itself.
    Ui.JoinCheckOn = true;
    Mode(esModePaused);
    Play.OnJoinCheck();
    EXPECT_FALSE(Ui.JoinCheckOn);
}

TEST_F(PlaybackTest, TheNowPlayingLengthComesFromTheFileFoundForTheStoredPath)
{
    // A real two-second song under another folder and letter case than the
    // stored Windows path names.
    test::TTempDir dir;
    std::filesystem::create_directories(dir.Path() + "/Music/Tones");
    std::filesystem::copy_file(std::string(ZARLO_TEST_DATA) + "/decoder/tone2s.mp3",
                               dir.Path() + "/Music/Tones/Tone2s.mp3");
    Library({{"Tone", "D:\\MUSIC\\tones\\TONE2S.MP3", "y"}, {"Gone", "D:\\Music\\none.mp3", "y"}});
    Settings.AbsPath = false;
    Settings.AltDrive = dir.Path();
    Play.Play(0);
    EXPECT_EQ(Opened(), std::vector<std::string>{dir.Path() + "/Music/Tones/Tone2s.mp3"});
    EXPECT_EQ(Play.NowPlayingDuration(), 2);
    // A song that cannot be analysed shows no length, not the last one's.
    Play.Play(1);
    EXPECT_EQ(Play.NowPlayingDuration(), 0);
}

TEST_F(PlaybackTest, QueueHoldsTheCurrentSongFirstThenTheSelectedOnesOnce)
{
    Library({{"A", "/a", "y"}, {"B", "/b"}, {"C", "/c", "y"}, {"D", "/d", "y"}});
    Play.RequestQueuePlay(2); // C, selected too
    ASSERT_EQ(Queue.Count(), 3);
    EXPECT_EQ(Queue.Text(lcTitle, 0), "C");
    EXPECT_EQ(Queue.Text(lcTitle, 1), "A");
    EXPECT_EQ(Queue.Text(lcTitle, 2), "D");

    // A folder row and nothing selected: an empty queue (the export and the
    // shown queue see one blank row); the next tick ends queue play.
    for (int r : {0, 2, 3})
        Songs.SetText(r, lcMark, "n");
    Songs.SetText(1, lcFolder1, "Rock");
    BuildView(Songs, Path, ViewRows);
    ASSERT_TRUE(IsFolderRow(ViewRows, 0));
    Play.RequestQueuePlay(0);
    EXPECT_TRUE(Queue.Empty());
    EXPECT_EQ(Queue.Texts().RowCount(), 1);
    EXPECT_EQ(Queue.Texts().Cell(lcPath, 0), "");
    S->results["ESOpen"] = 0;
    S->results["ESLastError"] = 5;
    Tick();
    Tick();
    EXPECT_FALSE(Play.PlayingQueue());
    EXPECT_EQ(Ui.Panel, TPanel::Hidden);
}

TEST_F(PlaybackTest, QueuedSongsKeepTheirIdentitiesAndPlayAsQueuedWhateverTheLibraryDoes)
{
    Library({{"A", "/a", "y"}, {"B", "/b"}, {"C", "/c", "y"}, {"D", "/d", "y"}});
    const TSongId a = Songs.IdAt(0), c = Songs.IdAt(2), d = Songs.IdAt(3);
    Play.RequestQueuePlay(2);
    ASSERT_EQ(Queue.Count(), 3);
    EXPECT_EQ(std::vector<TSongId>({Queue.Id(0), Queue.Id(1), Queue.Id(2)}), std::vector<TSongId>({c, a, d}));
    // An entry edited, one deleted, while queued.
    Songs.SetText(0, lcPath, "/elsewhere");
    Songs.RemoveAt(3);
    Tick();
    Play.NextSong();
    Mode(4);
    Play.NextSong();
    EXPECT_EQ(Opened(), (std::vector<std::string>{"/c", "/a", "/d"}));
    EXPECT_EQ(Play.PlayingQueueRow(), 2);
    EXPECT_EQ(Queue.Playing(), 2);
}

TEST_F(PlaybackTest, WithoutTheBuiltInPlayerOnlyTheFirstSongGoesToTheOtherProgram)
{
    Library({{"A", "/m/a.mp3", "y"}, {"B", "/m/b.mp3", "y"}});
    Settings.UseInternalPlayer = false;
    Settings.UseDesktopPlayer = false;
    Settings.OtherPlayerPath = "/opt/pl/player";
    Settings.OtherPlayerArguments = "--enqueue ### --now";
    Play.RequestQueuePlay(0);
    Tick();
    Mode(esModeClosed);
    ASSERT_EQ(Ui.Started.size(), 1u);
    EXPECT_EQ(Ui.Started[0],
              (std::vector<std::string>{"/opt/pl/player", "/opt/pl/", "--enqueue", "/m/a.mp3", "--now"}));
    EXPECT_EQ(Ui.Panel, TPanel::Hidden);
    EXPECT_TRUE(Opened().empty());
    Play.RequestNextSong();
    Play.MoveOnIfRequested();
    EXPECT_FALSE(Play.PlayingQueue());
    EXPECT_EQ(Ui.Started.size(), 1u);

    // The default player; AUTOCLOSE closes the window; nothing while the
    // built-in player plays.
    Settings.UseDesktopPlayer = Settings.CloseAfterHandOff = true;
    Play.Play(1);
    EXPECT_EQ(Ui.Opened, std::vector<std::string>{"/m/b.mp3"});
    EXPECT_EQ(Ui.Closes, 1);
    Mode(esModePlaying);
    Play.Play(0);
    EXPECT_EQ(Ui.Opened.size(), 1u);
    EXPECT_EQ(Ui.Closes, 1);
    // A player that could not be started leaves the window open.
    Mode(esModeClosed);
    Ui.HandOffWorks = false;
    Play.Play(1);
    EXPECT_EQ(Ui.Opened.size(), 2u);
    EXPECT_EQ(Ui.Closes, 1);
}

TEST_F(PlaybackTest, WithoutTheModuleSongsGoToTheOtherPlayerAsWithTheBuiltInOneOff)
{
    P->UnloadModule();
    Library({{"A", "/m/a.mp3", "y"}, {"B", "/m/b.mp3", "y"}});
    Settings.UseDesktopPlayer = false;
    Settings.OtherPlayerPath = "/opt/pl/player";
    Settings.OtherPlayerArguments = "-q ###";
    Play.RequestQueuePlay(0);
    Play.MoveOnIfRequested();
    ASSERT_EQ(Ui.Started.size(), 1u);
    EXPECT_EQ(Ui.Started[0], (std::vector<std::string>{"/opt/pl/player", "/opt/pl/", "-q", "/m/a.mp3"}));
    EXPECT_EQ(Ui.Panel, TPanel::Hidden);
    // Queue play hands over the first song only, as with the built-in player off.
    Play.RequestNextSong();
    Play.MoveOnIfRequested();
    EXPECT_FALSE(Play.PlayingQueue());
    EXPECT_EQ(Ui.Started.size(), 1u);
    // The desktop's player when it is chosen, or when no alternative player is set.
    Settings.UseDesktopPlayer = true;
    Play.Play(1);
    Settings.UseDesktopPlayer = false;
    Settings.OtherPlayerPath.clear();
    Play.Play(0);
    EXPECT_EQ(Ui.Opened, (std::vector<std::string>{"/m/b.mp3", "/m/a.mp3"}));
    EXPECT_EQ(Ui.Started.size(), 1u);
    EXPECT_TRUE(Ui.Errors.empty());
    // Stop and Pause have nothing to do.
    EXPECT_NO_THROW(Play.Stop());
}

TEST_F(PlaybackTest, SongsOfEveryKindGoToTheOtherPlayerAndTheDesktopsAsTheyAre)
{
    const std::vector<std::string> songs = {"/m/a.flac", "/m/b.ogg", "/m/c.opus", "/m/d.m4a",
                                            "/m/e.wv",   "/m/f.wav", "/m/g.aiff", "/m/h.oga"};
    std::vector<TSong> rows;
    for (const std::string& s : songs)
        rows.push_back({std::string(1, char('A' + rows.size())), s, "y"});
    Library(rows);
    Settings.UseInternalPlayer = false;
    Settings.OtherPlayerPath = "/opt/pl/player";
    Settings.OtherPlayerArguments = "###";
    for (const bool desktop : {false, true}) {
        Settings.UseDesktopPlayer = desktop;
        for (int i = 0; i < int(songs.size()); ++i)
            Play.Play(i);
    }
    std::vector<std::string> started;
    for (const auto& call : Ui.Started)
        started.push_back(call.back());
    EXPECT_EQ(started, songs);
    EXPECT_EQ(Ui.Opened, songs);
    EXPECT_TRUE(Ui.Errors.empty());
}

TEST_F(PlaybackTest, APathThatBeginsWithADashReachesOtherPlayersAsAWholePath)
{
    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    const std::string cwd = here;
    Library({{"Option", "-o/home/me/x.wav"}, {"Version", "--version"}, {"Whole", "/m/-a.mp3"}});
    Settings.UseInternalPlayer = false;
    Settings.UseDesktopPlayer = false;
    Settings.OtherPlayerPath = "/opt/pl/player";
    Settings.OtherPlayerArguments = "--flag";
    Play.Play(0);
    Play.Play(1);
    Play.Play(2);
    ASSERT_EQ(Ui.Started.size(), 3u);
    EXPECT_EQ(Ui.Started[0],
              (std::vector<std::string>{"/opt/pl/player", "/opt/pl/", "--flag", cwd + "/-o/home/me/x.wav"}));
    EXPECT_EQ(Ui.Started[1].back(), cwd + "/--version");
    EXPECT_EQ(Ui.Started[2].back(), "/m/-a.mp3");
    Settings.UseDesktopPlayer = true;
    Play.Play(1);
    EXPECT_EQ(Ui.Opened, std::vector<std::string>{cwd + "/--version"});
}

TEST_F(PlaybackTest, RandomPlayPlaysEverySongOnceThenStops)
{
    Library({{"A", "/m/a.mp3"}, {"B", "/m/b.mp3"}, {"C", "/m/c.mp3"}});
    Play.RequestRandomPlay();
    for (int i = 0; i < 3; ++i) {
        Play.RequestNextSong();
        Tick();
    }
    const std::vector<std::string> opened = Opened();
    EXPECT_EQ(std::set<std::string>(opened.begin(), opened.end()).size(), 3u) << ::testing::PrintToString(opened);
    EXPECT_EQ(Queue.Count(), 3); // the three songs played, in the order played
    EXPECT_TRUE(Play.PlayingRandom());
    Play.RequestNextSong();
    Play.MoveOnIfRequested();
    EXPECT_FALSE(Play.PlayingRandom());
    EXPECT_EQ(Ui.Panel, TPanel::Hidden);
    EXPECT_EQ(Opened().size(), 3u);
}

TEST_F(PlaybackTest, RandomPlayEndsWhenNoUnplayedPathIsLeft)
{
    // The same path twice: the count test is never met.
    Library({{"A", "/m/a.mp3"}, {"A again", "/m/a.mp3"}});
    Play.RequestRandomPlay();
    Play.RequestNextSong();
    Tick();
    Play.RequestNextSong();
    Play.MoveOnIfRequested();
    EXPECT_FALSE(Play.PlayingRandom());
    EXPECT_EQ(Opened().size(), 1u);
}

TEST_F(PlaybackTest, RandomPlayTellsPathsApartByLetterCaseOnLinux)
{
    // Two files that differ only in letter case are two songs on Linux.
    Library({{"A", "/m/a.mp3"}, {"A upper", "/m/A.mp3"}, {"B", "/m/b.mp3"}});
    Play.RequestRandomPlay();
    for (int i = 0; i < 4; ++i) {
        Play.RequestNextSong();
        Tick();
    }
    const std::vector<std::string> opened = Opened();
    EXPECT_EQ(std::set<std::string>(opened.begin(), opened.end()),
              (std::set<std::string>{"/m/a.mp3", "/m/A.mp3", "/m/b.mp3"}));
    EXPECT_EQ(opened.size(), 3u);
    EXPECT_FALSE(Play.PlayingRandom());
}

TEST_F(PlaybackTest, ShownQueueFollowsThePlayModeAndHidingItRebuildsTheView)
{
    Library({{"A", "/m/a.mp3"}, {"B", "/m/b.mp3"}});
    Play.RequestRandomPlay();
    Tick();
    Play.ToggleQueueView();
    EXPECT_TRUE(QueueShown);
    EXPECT_EQ(Ui.QueueCaption, "Played songs");
    EXPECT_EQ(ViewRows.RowCount(), 1) << "random play's blank next row is left out";
    EXPECT_EQ(ViewRows.Song(0), NoSongId);
    Play.RequestNextSong();
    Tick();
    EXPECT_EQ(ViewRows.RowCount(), 2) << "each pick shows itself";
    // Each row names its song as the queue does; the library's look-ups
    // do not follow a queue row.
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(ViewRows.QueuedSong(r), Queue.Id(r)) << r;
        EXPECT_EQ(ViewLibraryRow(Songs, ViewRows, r), -1) << r;
    }

    Play.ToggleQueueView();
    EXPECT_FALSE(QueueShown);
    EXPECT_FALSE(Ui.QueuePanel);
    EXPECT_EQ(Ui.Refreshes, 1);

    Songs.SetText(1, lcMark, "y");
    BuildView(Songs, Path, ViewRows);
    Play.RequestQueuePlay(0);
    Play.ToggleQueueView();
    EXPECT_EQ(Ui.QueueCaption, "Play list");
    EXPECT_EQ(ViewRows.RowCount(), 2);
    // Play does nothing while the queue is shown.
    Mode(esModeClosed);
    S->calls.clear();
    Play.Play(0);
    EXPECT_TRUE(S->calls.empty());
}

TEST_F(PlaybackTest, PauseResumeAndStopFollowThePlayersMode)
{
    Library({{"A", "/m/a.mp3"}});
    Play.Play(0);
    Mode(esModePlaying);
    Play.PauseOrResume();
    EXPECT_TRUE(P->Paused());
    Mode(esModePaused);
    // Play while paused resumes the song.
    S->calls.clear();
    Play.Play(0);
    EXPECT_EQ(S->CallsOf("ESResume").size(), 1u);
    EXPECT_TRUE(S->CallsOf("ESOpen").empty());
    Play.PauseOrResume();
    // Stop while paused stops and closes the song; the panel folds and hides.
    S->calls.clear();
    Ui.TimerOn = true;
    S->results["ESGetPos"] = 50000;
    Play.OnPositionTick();
    ASSERT_EQ(Ui.Position.Value(), 50);
    Play.Stop();
    EXPECT_EQ(Ui.Panel, TPanel::Hidden);
    EXPECT_EQ(S->CallsOf("ESStop").size(), 1u);
    EXPECT_EQ(S->CallsOf("ESClose").size(), 1u);
    EXPECT_FALSE(Ui.TimerOn);
    EXPECT_EQ(Ui.Position.Value(), 0);
    EXPECT_FALSE(P->Paused());
    // Play then starts the current row again rather than resuming.
    Mode(esModeClosed);
    S->calls.clear();
    Play.Play(0);
    EXPECT_TRUE(S->CallsOf("ESResume").empty());
    EXPECT_EQ(S->CallsOf("ESOpen").size(), 1u);
}

TEST_F(PlaybackTest, ASongPlayedThroughCountsOnceOneLeftEarlyCountsASkip)
{
    S->results["ESGetSize"] = 10000;
    Library({{"A", "/m/a.mp3"}, {"B", "/m/b.mp3"}});
    const auto song = [this](int row) { return Songs.SongAt(row); };
    // Played through: once, with the time of its play.
    Play.Play(0);
    Mode(esModePlaying);
    for (int ms = 500; ms <= 9500; ms += 500) {
        S->results["ESGetPos"] = ms;
        Play.OnPositionTick();
    }
    Mode(esModeEnded);
    Play.OnPositionTick();
    Play.OnPositionTick();
    EXPECT_EQ(song(0).PlayCount, 1);
    EXPECT_GT(song(0).LastPlayed, 1700000000);
    EXPECT_EQ(song(0).SkipCount, 0);
    // Left at 3 s by Stop, and by starting another song: skips.
    for (int leave = 0; leave < 2; ++leave) {
        Mode(esModeClosed);
        Play.Play(1);
        Mode(esModePlaying);
        for (int ms = 500; ms <= 3000; ms += 500) {
            S->results["ESGetPos"] = ms;
            Play.OnPositionTick();
        }
        if (leave == 0)
            Play.Stop();
        else
            Play.Play(0); // B is closed as A starts
    }
    EXPECT_EQ(song(1).PlayCount, 0);
    EXPECT_EQ(song(1).SkipCount, 2);
    EXPECT_EQ(song(0).PlayCount, 1) << "A has only started";
}

TEST_F(PlaybackTest, AQueueOfThreeSongsPlayedThroughCountsEachOnce)
{
    S->results["ESGetSize"] = 10000;
    Library({{"A", "/m/a.mp3", "y"}, {"B", "/m/b.mp3", "y"}, {"C", "/m/c.mp3", "y"}});
    Play.RequestQueuePlay(-1);
    for (int song = 0; song < 3; ++song) {
        Tick();
        for (int ms = 500; ms <= 9500; ms += 500) {
            S->results["ESGetPos"] = ms;
            Play.OnPositionTick();
        }
        Mode(esModeEnded);
        Play.OnPositionTick();
        S->results["ESGetPos"] = 0;
    }
    Play.MoveOnIfRequested();
    EXPECT_FALSE(Play.PlayingQueue());
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(Songs.SongAt(r).PlayCount, 1) << r;
        EXPECT_EQ(Songs.SongAt(r).SkipCount, 0) << r;
    }
    // Another program plays a song: nothing counts.
    Settings.UseInternalPlayer = false;
    Mode(esModeClosed);
    Play.Play(0);
    Play.Stop();
    EXPECT_EQ(Songs.SongAt(0).PlayCount, 1);
    EXPECT_EQ(Songs.SongAt(0).SkipCount, 0);
}

TEST_F(PlaybackTest, TheLineSaysPausedAndPlayOrPauseFollowsTheSongOpen)
{
    Library({{"Intro", "/m/a.mp3"}});
    Play.PlayOrPause(0); // nothing open: plays the row
    EXPECT_EQ(Opened(), std::vector<std::string>{"/m/a.mp3"});
    Mode(esModePlaying);
    S->results["ESGetPos"] = 50000;
    Play.PlayOrPause(0);
    EXPECT_TRUE(P->Paused());
    EXPECT_EQ(Ui.NowPlaying, "Now playing \"Intro\" - 0:0 from 0:0 (paused)") << "said at once, not at the next tick";
    Mode(esModePaused);
    Play.OnPositionTick();
    EXPECT_EQ(Ui.NowPlaying, "Now playing \"Intro\" - 0:0 from 0:0 (paused)");
    Play.PlayOrPause(0);
    EXPECT_FALSE(P->Paused());
    EXPECT_EQ(Ui.NowPlaying, "Now playing \"Intro\" - 0:0 from 0:0");
    EXPECT_EQ(Opened().size(), 1u);
}

TEST_F(PlaybackTest, PreviousGoesToTheSongBeforeEarlyInASongAndToItsStartLater)
{
    Library({{"A", "/m/a.mp3", "y"}, {"B", "/m/b.mp3", "y"}, {"C", "/m/c.mp3", "y"}});
    Play.RequestQueuePlay(0);
    Tick();
    // The first song: from its start, whenever.
    S->results["ESGetPos"] = 1000;
    Play.PreviousSong();
    EXPECT_EQ(S->CallsOf("ESSetPos").back(), "ESSetPos(1,0)");
    Play.NextSong();
    Mode(esModePlaying);
    Play.NextSong();
    Mode(esModePlaying);
    ASSERT_EQ(Opened(), (std::vector<std::string>{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}));
    // 2.9 s into C: B; 3 s into B: B from its start.
    S->results["ESGetPos"] = 2900;
    Play.PreviousSong();
    Mode(esModePlaying);
    EXPECT_EQ(Opened().back(), "/m/b.mp3");
    EXPECT_EQ(Play.QueueIndex(), 2);
    S->results["ESGetPos"] = 3000;
    S->calls.clear();
    Ui.Position.SetValue(3);
    Play.PreviousSong();
    EXPECT_TRUE(Opened().empty());
    EXPECT_EQ(S->CallsOf("ESSetPos"), std::vector<std::string>{"ESSetPos(1,0)"});
    EXPECT_EQ(Ui.Position.Value(), 0);
    // The queue goes on after it as before.
    Play.NextSong();
    EXPECT_EQ(Opened(), std::vector<std::string>{"/m/c.mp3"});
    // Nothing open: nothing to do.
    Play.Stop();
    Mode(esModeReady);
    S->calls.clear();
    Play.PreviousSong();
    EXPECT_TRUE(S->calls.empty() || S->CallsOf("ESSetPos").empty());
}

TEST_F(PlaybackTest, TheShownQueueMarksTheSongThatPlays)
{
    Library({{"A", "/m/a.mp3", "y"}, {"B", "/m/b.mp3", "y"}});
    auto marks = [&] {
        std::vector<std::string> m;
        for (int r = 0; r < ViewRows.RowCount(); ++r)
            m.push_back(ViewRows.Cell(vcMark, r));
        return m;
    };
    Play.RequestQueuePlay(0);
    Tick();
    Play.ToggleQueueView();
    EXPECT_EQ(marks(), (std::vector<std::string>{"p", "n"}));
    Mode(esModeEnded);
    Play.OnPositionTick(); // the end of A
    EXPECT_EQ(marks(), (std::vector<std::string>{"n", "n"}));
    Tick();
    EXPECT_EQ(marks(), (std::vector<std::string>{"n", "p"}));
    Play.Stop();
    EXPECT_EQ(marks(), (std::vector<std::string>{"n", "n"}));

    // Random play: the last song picked is the one playing.
    Play.ToggleQueueView();
    BuildView(Songs, Path, ViewRows);
    Play.RequestRandomPlay();
    Tick();
    Play.ToggleQueueView();
    Play.RequestNextSong();
    Tick();
    EXPECT_EQ(marks(), (std::vector<std::string>{"n", "p"}));
    EXPECT_EQ(Play.PlayingQueueRow(), 1);
}

TEST_F(PlaybackTest, PauseRefusedAtTheSongsEndCountsAsTheEnd)
{
    Library({{"A", "/m/a.mp3", "y"}, {"B", "/m/b.mp3", "y"}});
    Play.RequestQueuePlay(0);
    Tick();
    S->results["ESPause"] = 0;
    S->results["ESLastError"] = 2;
    Mode(esModeEnded);
    EXPECT_NO_THROW(Play.PauseOrResume());
    EXPECT_FALSE(Ui.TimerOn);
    EXPECT_TRUE(Play.AdvanceRequested());
    // Refused while it still plays: that is a real failure.
    Mode(esModePlaying);
    EXPECT_THROW(Play.PauseOrResume(), TElSException);
}

TEST_F(PlaybackTest, ThePositionTickWritesTheLineAndDroppingTheThumbSeeksOrMovesOn)
{
    Library({{"Intro", "/m/a.mp3"}});
    Play.Play(0);
    Mode(esModePlaying);
    ASSERT_EQ(Ui.Position.Max(), 200);
    S->results["ESGetPos"] = 50999;
    Play.OnPositionTick();
    EXPECT_EQ(Ui.Position.Value(), 50);
    // The missing file kept the duration 0.
    EXPECT_EQ(Ui.NowPlaying, "Now playing \"Intro\" - 0:0 from 0:0");

    Ui.Position.BeginTracking();
    Ui.Position.TrackTo(120);
    S->results["ESGetPos"] = 60000;
    Play.OnPositionTick();
    EXPECT_EQ(Ui.Position.Value(), 120) << "the tick leaves a held thumb alone";
    S->results["ESGetPos"] = 120000;
    Ui.Position.EndTracking();
    EXPECT_EQ(S->CallsOf("ESSetPos").back(), "ESSetPos(1,120000)");
    EXPECT_FALSE(Play.AdvanceRequested());

    Ui.Position.BeginTracking();
    Ui.Position.TrackTo(200);
    Ui.Position.EndTracking();
    EXPECT_TRUE(Play.AdvanceRequested());
    EXPECT_EQ(S->CallsOf("ESSetPos").size(), 1u);
}

TEST_F(PlaybackTest, VolumeSliderSetsBothChannels)
{
    // Makes the module report that the volume can be set.
    S->flags["ESCanSetVolume"] = 1;
    Ui.Volume.SetValue(300);
    // One 32-bit number carries both channels, 16 bits each: 300 * 65536 + 300 = 19661100.
    EXPECT_EQ(S->CallsOf("ESSetVolume").back(), "ESSetVolume(1," + std::to_string(300 * 65536 + 300) + ")");
}

TEST_F(PlaybackTest, PlayOnTheBlankRowOfAnEmptyViewDoesNothing)
{
    Library({});
    EXPECT_NO_THROW(Play.Play(0));
    Play.RequestQueuePlay(0);
    Play.MoveOnIfRequested();
    EXPECT_TRUE(S->CallsOf("ESOpen").empty());
    EXPECT_EQ(Ui.Panel, TPanel::Hidden);
}

TEST(PlaybackTexts, PercentageAndNowPlayingLine)
{
    // Exact halves round to the even neighbour: 1 of 8 is 12.5 and gives 12, 3 of 8 is 37.5 and
    // gives 38, 1 of 200 is 0.5 and gives 0.
    struct {
        int Value, Max, Percent;
    } const percents[] = {{1, 8, 12}, {3, 8, 38}, {1, 200, 0}, {50, 200, 25}, {200, 200, 100}, {0, 1, 0}};
    for (const auto& c : percents)
        EXPECT_EQ(PositionPercent(c.Value, c.Max), c.Percent) << c.Value << "/" << c.Max;
    // The elapsed time is worked out from the percentage, 25% of 200 seconds being 50. Seconds are
    // not padded, so 245 seconds read 4:5.
    EXPECT_EQ(NowPlayingLine("Intro", 200, 25), "Now playing \"Intro\" - 0:50 from 3:20");
    EXPECT_EQ(NowPlayingLine("x", 245, 100), "Now playing \"x\" - 4:5 from 4:5");
    EXPECT_EQ(NowPlayingLine("", 0, 12), "Now playing \"\" - 0:0 from 0:0");
}

TEST(PlaybackTexts, AlternativePlayersArguments)
{
    using TArgs = std::vector<std::string>;
    // Paths no shell could be trusted with: each reaches the player whole.
    const std::string hostile[] = {
        "/M/a.mp3", "/m/a b  c.mp3",          "/m/it's \"q\" \\.mp3", "/m/a;rm -rf x;$(id)`id`$HOME.mp3",
        "-rf",      "/m/line\nbreak ###.mp3",
    };
    for (const std::string& p : hostile) {
        SCOPED_TRACE(p);
        const struct {
            std::string Line;
            TArgs Arguments;
        } cases[] = {
            // The Part's own lines: the path as one argument after "/play"
            // and alone for an empty line; a line without "###" gets it last.
            {"/play ###", {"/play", p}},
            {"", {p}},
            {"/play", {"/play", p}},
            // Options before and after, inside a longer argument, quoted.
            {"-q ### --loop 2", {"-q", p, "--loop", "2"}},
            {"--file=### -x", {"--file=" + p, "-x"}},
            {"'###' \"###\"", {p, p}},
            {"--title 'My song' \"-o out file\" ###", {"--title", "My song", "-o out file", p}},
            {"### and ###", {p, "and", p}},
            {"a###b###c", {"a" + p + "b" + p + "c"}},
            {"'$(id)' ###", {"$(id)", p}},
        };
        for (const auto& c : cases) {
            const TPlayerArguments a = AlternativePlayerArguments(c.Line, p);
            EXPECT_EQ(a.Error, "") << c.Line;
            EXPECT_EQ(a.Arguments, c.Arguments) << c.Line;
        }
    }
    const TPlayerArguments bad = AlternativePlayerArguments("-x \"###", "/m/a.mp3");
    EXPECT_EQ(bad.Error, "a double quote at character 4 is not closed");
    EXPECT_TRUE(bad.Arguments.empty());
    EXPECT_EQ(PlayerLineErrorText("-x \"###", bad.Error),
              "The alternative player command line \"-x \"###\" cannot be used: a double quote at character 4 is not "
              "closed. Close the quote, or put a backslash before it.");
}

TEST(PlaybackTexts, StoredSongPathsResolveWithTheVolumeRule)
{
    TSettings s;
    EXPECT_EQ(ResolveStoredSongPath("D:/M/a.mp3", s, "/app/"), "D:/M/a.mp3");
    s.AbsPath = false;
    EXPECT_EQ(ResolveStoredSongPath("D:/M/a.mp3", s, "/app/"), "/M/a.mp3");
    s.AltDrive = "/srv/e";
    EXPECT_EQ(ResolveStoredSongPath("D:\\M\\a.mp3", s, "/app/"), "/srv/e/M/a.mp3");
    EXPECT_EQ(ResolveStoredSongPath("", s, "/app/"), "/srv/e");
}

TEST(PlayerPanelSlides, GeometryAndStepCounts)
{
    const std::vector<TPanelGeometry> fold = FoldSteps();
    ASSERT_EQ(fold.size(), 11u);
    // In the geometries written out here the two numbers add up to 189: what one side gives up,
    // the other gains.
    EXPECT_EQ(fold.front(), (TPanelGeometry{138, 51}));
    EXPECT_EQ(fold.back(), CompactPanel);

    const std::vector<TPanelGeometry> fromHidden = UnfoldSteps(true);
    // One starting geometry plus 14 slides. The first slide moves 4 units, from 188 and 1 to 184
    // and 5.
    ASSERT_EQ(fromHidden.size(), 1u + 14u);
    EXPECT_EQ(fromHidden.front(), (TPanelGeometry{188, 1}));
    EXPECT_EQ(fromHidden[1], (TPanelGeometry{184, 5}));

    const std::vector<TPanelGeometry> fromCompact = UnfoldSteps(false);
    // Eleven slides of 4 units lead from 177 and 12 to 133 and 56.
    ASSERT_EQ(fromCompact.size(), 1u + 11u);
    EXPECT_EQ(fromCompact.front(), (TPanelGeometry{177, 12}));
    EXPECT_EQ(fromCompact.back(), (TPanelGeometry{133, 56}));
}

} // namespace
} // namespace zarlo

namespace zarlo {
namespace {

// Spans of songs of the library: (start, end) in milliseconds per row.
void SetSpans(TLibrary& songs, const std::vector<std::pair<int64_t, int64_t>>& spans)
{
    for (int r = 0; r < static_cast<int>(spans.size()); ++r) {
        zarlo::TSong s = songs.SongAt(r);
        s.StartMs = spans[static_cast<size_t>(r)].first;
        s.EndMs = spans[static_cast<size_t>(r)].second;
        songs.Update(r, s);
    }
}

} // namespace

TEST_F(PlaybackTest, TracksOfOneFilePlayFromTheirStartToTheirEndAndARunOfThemAsOneStream)
{
    // Three tracks of one album file, then a track of it that does not
    // follow the one before, then a song of its own file.
    Library({{"One", "/m/album.flac", "y"},
             {"Two", "/m/album.flac", "y"},
             {"Three", "/m/album.flac", "y"},
             {"Two again", "/m/album.flac", "y"},
             {"Other", "/m/other.mp3", "y"}});
    SetSpans(Songs, {{0, 62493}, {62493, 125000}, {125000, 0}, {62493, 125000}});
    S->results["ESGetSize"] = 180000;
    Play.RequestQueuePlay(-1);
    Tick();
    // One stream from the first track's start to the run's end (the file's).
    EXPECT_EQ(S->CallsOf("ESSetLimits").back(), "ESSetLimits(1,0,0)");
    EXPECT_EQ(Play.NowPlayingTitle(), "One");
    EXPECT_EQ(Ui.Position.Max(), 62);
    // The position reaches the second track's start: it is the song now,
    // and the slider counts from its start; nothing was opened again.
    S->results["ESGetPos"] = 70000;
    Play.OnPositionTick();
    EXPECT_EQ(Play.NowPlayingTitle(), "Two");
    EXPECT_EQ(Ui.Position.Value(), 7);
    EXPECT_EQ(Ui.Position.Max(), 62);
    EXPECT_EQ(Play.NowPlayingDuration(), 62);
    S->results["ESGetPos"] = 130000;
    Play.OnPositionTick();
    EXPECT_EQ(Play.NowPlayingTitle(), "Three");
    EXPECT_EQ(Ui.Position.Max(), 55);
    EXPECT_EQ(Opened(), std::vector<std::string>{"/m/album.flac"});
    // A drop of the thumb seeks within the track.
    Ui.Position.SetValue(10);
    Play.OnPositionReleased();
    EXPECT_EQ(S->CallsOf("ESSetPos").back(), "ESSetPos(1,135000)");

    // At the end the track that does not follow plays alone, from its start
    // to its end, and the song of its own file after it as a whole file.
    Mode(esModeEnded);
    Play.OnPositionTick();
    Tick();
    EXPECT_EQ(Play.NowPlayingTitle(), "Two again");
    EXPECT_EQ(S->CallsOf("ESSetLimits").back(), "ESSetLimits(1,62493,125000)");
    Mode(esModeEnded);
    Play.OnPositionTick();
    Tick();
    EXPECT_EQ(Play.NowPlayingTitle(), "Other");
    EXPECT_EQ(S->CallsOf("ESSetLimits").back(), "ESSetLimits(1,0,0)");
    EXPECT_EQ(Opened(), (std::vector<std::string>{"/m/album.flac", "/m/album.flac", "/m/other.mp3"}));
}

} // namespace zarlo
