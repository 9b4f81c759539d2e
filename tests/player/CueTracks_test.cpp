// Tracks of one album file played by the real decoder module into a WAV
// file: a track alone gives exactly its samples of the file, and the three
// tracks in a row give the file decoded whole, sample for sample (the joins
// have no gap and no overlap).
#include "decoder/RunProgram.h"
#include "library/FolderView.h"
#include "library/LibraryFile.h"
#include "player/Playback.h"
#include "player/PlayerEngine.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

namespace zarlo {
namespace {

using dectest::RunProgram;

// Stands in for the window during real decoding. Playback reaches the two sliders by reference, so
// they must be real objects; reported errors are kept for PlayTracks to check, and the other calls
// do nothing or answer false.
class TQuietUi : public IPlaybackUi {
public:
    TSliderValue Position{0, 300, 1, 0};
    TSliderValue Volume{0, 65535, 100, 65535};
    std::vector<std::string> Errors;
    void UnfoldPlayerPanel(bool) override {}
    void FoldPlayerPanel() override {}
    void HidePlayerPanel() override {}
    void SetPositionTickRunning(bool) override {}
    TSliderValue& PositionValue() override { return Position; }
    TSliderValue& VolumeValue() override { return Volume; }
    void SetNowPlaying(const std::string&) override {}
    void ShowQueuePanel(bool, const std::string&) override {}
    void ViewRowsChanged() override {}
    void RefreshView() override {}
    void CloseWindow() override {}
    bool OpenWithDefaultPlayer(const std::string&) override { return false; }
    bool StartProgram(const std::string&, const std::vector<std::string>&, const std::string&) override
    {
        return false;
    }
    void ReportError(const std::string& text) override { Errors.push_back(text); }
};

// The samples of a WAV file's data chunk.
std::string WavData(const std::string& path)
{
    const std::string bytes = test::ReadBytes(path);
    // Chunks start after the 12 bytes of RIFF header. Each has a four-byte name and a four-byte
    // size, so the loop condition keeps both reads inside the file and the subtraction below from
    // going under zero.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        if (bytes.compare(at, 4, "data") == 0)
            return bytes.substr(at + 8, std::min<size_t>(size, bytes.size() - at - 8));
        // Chunks are padded to an even length: one of 5 bytes moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return {};
}

class CueTracksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<std::string> parts;
        for (const char* hz : {"440", "660", "990"}) {
            parts.push_back(Dir.File(std::string(hz) + ".wav"));
            // Each part has a pitch of its own, so samples taken from the wrong track cannot
            // match. A failed ASSERT here ends SetUp, and the test body does not run.
            ASSERT_EQ(RunProgram({"sox", "-n", "-r", "44100", "-b", "16", "-c", "2", parts.back(), "synth", "2", "sine",
                                  hz, "vol", "0.5"}),
                      0);
        }
        ASSERT_EQ(RunProgram({"sox", parts[0], parts[1], parts[2], Dir.File("album.wav")}), 0);
        ASSERT_EQ(RunProgram({"flac", "-s", "-o", Album, Dir.File("album.wav")}), 0);
        Whole = WavData(Dir.File("album.wav"));
        // Six seconds of 44100 frames, each of two 16-bit channels: 1058400 bytes.
        ASSERT_EQ(Whole.size(), 6u * 44100 * 4);
        Player.PathToDLL = std::string(ZARLO_BIN_DIR) + "/elamp.esp";
        Player.LoadModule();
        Player.SetOutputMode(TElSOutputMode::omFile);
        Player.SetOutputName(Out);
        // Three tracks of two seconds each.
        for (int t = 0; t < 3; ++t) {
            // The first track fills row 0, which is used without being added; the other two get
            // new rows.
            const int r = t == 0 ? 0 : Songs.AddBlank();
            TSong s = SongOfTexts("Track " + std::to_string(t + 1), "", "0:2", "n", Album);
            s.StartMs = 2000 * t;
            // The spans are 0 to 2000, 2000 to 4000 and 4000 to 0, where an end of 0 means the end
            // of the file. Each start equals the end before it, which is what lets the tracks
            // follow without a join.
            s.EndMs = t == 2 ? 0 : 2000 * (t + 1);
            Songs.Update(r, s);
        }
        BuildView(Songs, Path, ViewRows);
    }
    void TearDown() override { Player.UnloadModule(); }

    // Plays the queue of those tracks to its end; the samples written.
    std::string PlayTracks(const std::vector<int>& rows)
    {
        TPlayQueue songs;
        for (int r : rows)
            songs.AddLibrarySong(Songs, r);
        Play.PlayQueue(songs, false);
        // A player that never ends fails the check below after 30 seconds instead of hanging the
        // test.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (Play.PlayingQueue() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // No window timers run here, so the loop does their work: the tick notices the end of
            // a song and asks for the next, and the call after it starts that song or ends the
            // queue.
            Play.OnPositionTick();
            Play.MoveOnIfRequested();
        }
        EXPECT_FALSE(Play.PlayingQueue());
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(Ui.Errors.empty()) << Ui.Errors.front();
        Player.CloseInput(); // the WAV file is whole once the output is closed
        return WavData(Out);
    }

    // Members are built in this order and destroyed in reverse: the folder must exist before the
    // paths made from it, and it outlives the player that writes there.
    test::TTempDir Dir;
    const std::string Album = Dir.File("album.flac"), Out = Dir.File("out.wav");
    std::string Whole;
    TElPlayer Player;
    TLibrary Songs;
    TPlayQueue Queue;
    TViewRows ViewRows;
    TFolderPath Path;
    TSettings Settings = DefaultSettings("/app/");
    bool QueueShown = false;
    std::string AppFolder = "/app/";
    TQuietUi Ui;
    // Comes last because it is given the members above, which must be built before it and outlive
    // it.
    TPlayback Play{{Songs, Queue, ViewRows, Path, Settings, QueueShown, &Player, AppFolder}, Ui};
};

TEST_F(CueTracksTest, ATrackAlonePlaysExactlyItsSamplesOfTheFile)
{
    const std::string heard = PlayTracks({1});
    EXPECT_EQ(heard.size(), 2u * 44100 * 4);
    // The second track covers bytes 352800 to 705600 of the whole. Comparing inside EXPECT_TRUE
    // keeps a failure from printing the raw samples.
    EXPECT_TRUE(heard == Whole.substr(2 * 44100 * 4, 2 * 44100 * 4)) << "the second track's samples differ";
}

TEST_F(CueTracksTest, TracksInARowJoinSampleForSampleAsTheFileDecodedWhole)
{
    const std::string heard = PlayTracks({0, 1, 2});
    EXPECT_EQ(heard.size(), Whole.size());
    EXPECT_TRUE(heard == Whole) << "the joined tracks differ from the file decoded whole";
}

} // namespace
} // namespace zarlo
