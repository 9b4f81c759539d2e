// Pausing and resuming while a song plays loses and repeats nothing: to a
// WAV file the output equals an uninterrupted decode sample for sample; to
// the sound server the recording of its null sink holds the song once. A
// pause keeps the position it reaches until Resume. A pause of the sound
// server's stream is silent at once and Resume plays on from the sample
// where the sound stopped.
#include <atomic>
#include <cmath>
#include <cstdlib>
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

    // A short latency: a pause takes back what the null sink had mixed
    // ahead of the stream, which a recording at 20 ms partly misses.
    const std::string raw = Tmp.File("rec.raw");
    TRecording rec(monitor, raw, 4096, 3);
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

// The frame of `song` where the recording's frames [at, at + 64) are found
// sample for sample (the null sink neither resamples nor scales), searched
// within a second of `near`; -1 when not found.
long FindInSong(const std::vector<std::int16_t>& song, const std::vector<std::int16_t>& rec, long at, long near)
{
    const long n = 64, songFrames = long(song.size() / 2);
    if (at < 0 || (at + n) * 2 > long(rec.size()))
        return -1;
    for (long o = std::max(0L, near - 44100); o < std::min(songFrames - n, near + 44100); ++o) {
        long e = 0;
        for (long i = 0; i < n * 2 && e <= n * 4; ++i) {
            const long d = song[o * 2 + i] - rec[at * 2 + i];
            e += d * d;
        }
        if (e <= n * 4)
            return o;
    }
    return -1;
}

TEST_F(DecoderPauseTest, APauseOfTheSoundServerIsSilentAtOnceAndResumesTheSine)
{
    std::string monitor;
    if (const std::string why = WhyNoRecordedSongs(monitor); !why.empty())
        GTEST_SKIP() << why;
    // A rising sine: every stretch of it is found in one place only.
    const std::string wav = Tmp.File("sweep.wav"), mp3 = Tmp.File("sweep.mp3");
    ASSERT_EQ(RunProgram({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "4", "sine", "300-900",
                          "sine", "450-1350", "gain", "-6"}),
              0);
    ASSERT_EQ(RunProgram({"lame", "--quiet", "--noreplaygain", "-b", "192", wav, mp3}), 0);
    P->SetInputName(mp3);
    const TWav song = Reference();
    ASSERT_GT(song.samples.size(), 44100u * 2 * 3);

    // 3 ms: the null sink mixes ahead no further than that.
    const std::string raw = Tmp.File("rec.raw");
    TRecording rec(monitor, raw, 4096, 3);
    ASSERT_TRUE(rec.Started());
    P->SetOutputMode(TElSOutputMode::omMMSystem);
    P->OpenInput();
    P->InitStream();
    P->Play();
    // The null sink runs at its pace a while after the stream connects.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    P->Pause();
    const int paused = P->Position();
    constexpr int kRestMs = 800;
    std::this_thread::sleep_for(std::chrono::milliseconds(kRestMs));
    EXPECT_EQ(P->Position(), paused);
    P->Resume();
    ASSERT_TRUE(WaitForMode(*P, esModeEnded, 10000));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    rec.Stop();
    P->CloseInput();

    // The longest silence between the first and the last sound is the
    // pause: about as long as the rest, not shortened by sound that the
    // stream held and played on.
    const auto s = ReadRaw(raw);
    const long frames = long(s.size() / 2);
    auto silent = [&](long f) { return s[f * 2] == 0 && s[f * 2 + 1] == 0; };
    long first = 0, last = frames - 1;
    while (first < frames && silent(first))
        ++first;
    while (last > first && silent(last))
        --last;
    long quiet = -1, quietLen = 0;
    for (long f = first, run0 = -1; f <= last; ++f) {
        if (!silent(f)) {
            run0 = -1;
            continue;
        }
        if (run0 < 0)
            run0 = f;
        if (f - run0 + 1 > quietLen) {
            quiet = run0;
            quietLen = f - run0 + 1;
        }
    }
    ASSERT_GT(quiet, 64);
    const double quietMs = quietLen * 1000.0 / 44100;
    const long stopped = FindInSong(song.samples, s, quiet - 64, long(paused) * 441 / 10);
    ASSERT_GE(stopped, 0) << "the sound before the pause is not the song's";
    const long resumed = FindInSong(song.samples, s, quiet + quietLen, stopped + 64);
    ASSERT_GE(resumed, 0) << "the sound after the pause is not the song's";
    const long jump = resumed - (stopped + 64);
    std::printf("silence %.1f ms for a rest of %d ms; Resume jumps %ld frames; position %d ms, heard %.1f ms\n",
                quietMs, kRestMs, jump, paused, (stopped + 64) * 1000.0 / 44100);
    EXPECT_GT(quietMs, kRestMs - 60) << "the stream played on into the pause";
    EXPECT_LE(std::abs(jump), 44100 / 200) << "sound lost (> 0) or repeated (< 0) at Resume";
    EXPECT_NEAR(paused, (stopped + 64) * 1000.0 / 44100, 30) << "the position is not what was heard";
}

} // namespace
} // namespace zarlo
