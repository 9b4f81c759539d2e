// Pausing and resuming while a song plays loses and repeats nothing: to a
// WAV file the output equals an uninterrupted decode sample for sample; to
// the sound server the recording of its null sink holds the song once. A
// pause keeps the position it reaches until Resume.
#include <atomic>
#include <cmath>
#include <random>

#include "decoder/DecoderTestUtil.h"

namespace zarlo {
namespace {

using namespace dectest;

constexpr int kPauses = 20;
constexpr long kSongFrames = 88200; // tone2s.mp3: 2 s at 44100 Hz

class DecoderPauseTest : public ::testing::Test, public TLoadedPlayer {
protected:
    void SetUp() override
    {
        P->SetInputName(Fixture("tone2s.mp3"));
        P->SetBuffersCount(4);
        P->SetBufferSize(16000);
    }
    // The song decoded to a WAV file without interruption.
    TWav Reference()
    {
        const std::string out = Tmp.File("reference.wav");
        P->SetOutputMode(TElSOutputMode::omFile);
        P->SetOutputName(out);
        P->OpenInput();
        P->InitStream();
        P->Play();
        EXPECT_TRUE(WaitForMode(*P, esModeEnded));
        P->CloseInput();
        TWav wav;
        EXPECT_TRUE(ReadWav(out, wav));
        return wav;
    }
    // Plays the opened input, pausing kPauses times after a random stretch
    // of playing (run) and for a random time (rest; every tenth pause for
    // longRest), then waits for the end. Within a pause the position only
    // moves while a live device plays out what it holds, and after longRest
    // it stands still; Resume goes on from the position the pause reached.
    void PlayWithPauses(bool live, std::uniform_int_distribution<int> run, std::uniform_int_distribution<int> rest,
                        int longRest)
    {
        std::mt19937 rng(7);
        P->InitStream();
        P->Play();
        for (int i = 0; i < kPauses; ++i) {
            SCOPED_TRACE(i);
            std::this_thread::sleep_for(std::chrono::milliseconds(run(rng)));
            ASSERT_EQ(P->PlayerMode(), esModePlaying) << "the song ended before pause " << i;
            P->Pause();
            const int paused = P->Position();
            ASSERT_EQ(P->PlayerMode(), esModePaused);
            std::this_thread::sleep_for(std::chrono::milliseconds(i % 10 == 9 ? longRest : rest(rng)));
            const int rested = P->Position();
            ASSERT_GE(rested, paused);
            ASSERT_LE(rested - paused, live ? 500 : 0);
            if (!live || i % 10 == 9) {
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                ASSERT_EQ(P->Position(), rested);
            }
            const int before = P->Position();
            P->Resume();
            const int after = P->Position();
            ASSERT_GE(after, before);
            ASSERT_LE(after - before, 20);
        }
        ASSERT_TRUE(WaitForMode(*P, esModeEnded, 15000));
    }

    TTempDir Tmp;
};

TEST_F(DecoderPauseTest, PausesToAWavFileLoseNothing)
{
    const TWav want = Reference();
    ASSERT_EQ(want.samples.size(), size_t(kSongFrames) * 2);
    // The file output runs unpaced; an output procedure that takes a while
    // per block gives the pauses time to land in the middle of the song.
    P->SetBufferSize(2048);
    P->OnOutput = [](TElPlayer&, const void*, int, int, int, int, bool&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    };
    P->OnOutputInit = [](TElPlayer&, bool&) {};
    P->OnOutputDone = [](TElPlayer&, bool&) {};
    const std::string out = Tmp.File("paused.wav");
    P->SetOutputName(out);
    P->OpenInput();
    PlayWithPauses(false, std::uniform_int_distribution<int>(2, 12), std::uniform_int_distribution<int>(1, 10), 10);
    P->CloseInput();
    TWav got;
    ASSERT_TRUE(ReadWav(out, got));
    ASSERT_EQ(got.samples.size(), want.samples.size());
    EXPECT_TRUE(got.samples == want.samples) << "the paused output differs from the uninterrupted decode";
}

TEST_F(DecoderPauseTest, PausesToTheSoundServerPlayTheSongOnce)
{
    std::string why;
    const std::string monitor = SoundMonitor(why);
    if (monitor.empty())
        GTEST_SKIP() << why;
    // The song's power per frame, from the uninterrupted decode: the
    // recording's energy over it gives how much of the song was heard,
    // however the pauses cut it up.
    const TWav want = Reference();
    double songEnergy = 0;
    for (std::int16_t v : want.samples)
        songEnergy += double(v) * v;
    ASSERT_GT(songEnergy, 0);
    const double songSeconds = double(want.samples.size() / 2) / 44100.0;

    const std::string raw = Tmp.File("rec.raw");
    TRecording rec(monitor, raw);
    ASSERT_TRUE(rec.Started());
    P->SetOutputMode(TElSOutputMode::omMMSystem);
    P->OpenInput();
    // Short pauses end while the device still plays what it holds; the long
    // ones let it run dry, so that it starts again.
    PlayWithPauses(true, std::uniform_int_distribution<int>(10, 30), std::uniform_int_distribution<int>(10, 40), 400);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    rec.Stop();
    P->CloseInput();

    const auto s = ReadRaw(raw);
    double energy = 0;
    for (std::int16_t v : s)
        energy += double(v) * v;
    const double heard = energy / songEnergy * songSeconds;
    std::printf("recording %.3f s long holds %.3f s of the %.3f s song\n", double(s.size() / 2) / 44100.0, heard,
                songSeconds);
    EXPECT_NEAR(heard, songSeconds, 0.1);
}

} // namespace
} // namespace zarlo
