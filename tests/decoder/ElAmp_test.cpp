// The decoder module elamp.esp with real MP3 files, driven through the
// engine: decoding, lengths, seeking, the player modes, the output
// procedure, volume and broken input.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <sstream>

#include "decoder/DecoderTestUtil.h"

namespace zarlo {
namespace {

using namespace dectest;

// Each test gets a fresh player with the module loaded, and its own folder and collecting buffers.
// These members are destroyed before the TLoadedPlayer base, while the procedures set by
// CollectBlocks point into them, so playback has to be over when a test returns; the tests wait
// for esModeEnded for that.
class DecoderTest : public ::testing::Test, public TLoadedPlayer {
protected:
    // Decodes a file with the module to a WAV file and reads it back.
    TWav DecodeToWav(const std::string& mp3)
    {
        // The same file name serves every call, so a second decode replaces the first. The result
        // is read as soon as the mode is esModeEnded, which means the WAV file must be complete by
        // then. The input stays open: a caller that wants another file calls CloseInput first.
        const std::string out = Tmp.File("module.wav");
        P->SetOutputMode(TElSOutputMode::omFile);
        P->SetOutputName(out);
        P->SetInputName(mp3);
        P->OpenInput();
        P->InitStream();
        P->Play();
        EXPECT_TRUE(WaitForMode(*P, esModeEnded));
        TWav wav;
        EXPECT_TRUE(ReadWav(out, wav)) << out;
        return wav;
    }
    // Collects every block the output procedure gets, in order.
    void CollectBlocks()
    {
        // The procedures run on a thread other than the test's, so the collected data is written
        // under Lock.
        P->OnOutputInit = [this](TElPlayer&, bool&) {
            std::lock_guard<std::mutex> g(Lock);
            Events.push_back("init");
        };
        P->OnOutputDone = [this](TElPlayer&, bool&) {
            std::lock_guard<std::mutex> g(Lock);
            Events.push_back("done");
        };
        P->OnOutput = [this](TElPlayer&, const void* d, int bits, int ch, int rate, int size, bool&) {
            std::lock_guard<std::mutex> g(Lock);
            // A run of blocks is entered once, which makes the order easy to compare: a normal
            // playback gives "init", "block", "done" however many blocks it had, while a block
            // after "done" would add a fourth entry.
            if (Events.empty() || Events.back() != "block")
                Events.push_back("block");
            Format = {bits, ch, rate};
            MaxBlock = std::max(MaxBlock, size);
            // Atomic, so that a test can poll the count during playback without taking Lock.
            Blocks.fetch_add(1);
            const auto* s = static_cast<const std::int16_t*>(d);
            // size is in bytes and the samples have 16 bits: a block of 16000 bytes adds 8000
            // samples, left and right in turn for stereo.
            Pcm.insert(Pcm.end(), s, s + size / 2);
            CallbackThread = std::this_thread::get_id();
        };
    }

    TTempDir Tmp;
    std::mutex Lock;
    std::vector<std::string> Events;
    std::vector<std::int16_t> Pcm;
    std::vector<int> Format;
    int MaxBlock = 0;
    std::atomic<int> Blocks{0};
    std::thread::id CallbackThread;
};

TEST_F(DecoderTest, ModuleTexts)
{
    EXPECT_EQ(P->ModuleName(), "elamp MPEG audio decoder");
    EXPECT_NE(P->About().find("libmpg123"), std::string::npos);
    EXPECT_NE(P->Extensions().find("*.mp3"), std::string::npos);
    EXPECT_EQ(P->Version(), 0x00010000);
    bool separate = false;
    EXPECT_TRUE(P->CanSetVolume(separate));
    // The flag starts as false, so true can only come from the call.
    EXPECT_TRUE(separate);
    EXPECT_FALSE(P->HasEqualizer());
}

TEST_F(DecoderTest, AFileOfNoKnownContainerGoesToTheGeneralSourceWhateverItsName)
{
    // The source is chosen by the file's first bytes: MPEG audio, which has
    // no magic of its own, goes to the general source (MPEG audio today),
    // so the song plays whatever its name.
    EXPECT_EQ(P->Extensions().substr(P->Extensions().size() - 6), ";*.mp3");
    const std::string bytes = ReadBytes(Fixture("tone2s.mp3"));
    for (const char* name : {"TONE.MP3", "tone.flac", "tone.bin", "tone"}) {
        SCOPED_TRACE(name);
        WriteBytes(Tmp.File(name), bytes);
        P->SetInputName(Tmp.File(name));
        P->OpenInput();
        EXPECT_EQ(P->StreamSize(), 2000);
        EXPECT_EQ(P->PlayerMode(), esModeOpened);
        P->CloseInput();
    }
}

TEST_F(DecoderTest, WavOutputMatchesReferenceDecoder)
{
    if (!HaveProgram("mpg123"))
        GTEST_SKIP() << "mpg123 is not installed";
    for (const char* name : {"tone2s.mp3", "mono1s.mp3"}) {
        SCOPED_TRACE(name);
        const std::string ref = Tmp.File("ref.wav");
        ASSERT_EQ(RunProgram({"mpg123", "-q", "-w", ref, Fixture(name)}), 0);
        TWav want, got = DecodeToWav(Fixture(name));
        ASSERT_TRUE(ReadWav(ref, want));
        EXPECT_EQ(got.channels, want.channels);
        EXPECT_EQ(got.rate, want.rate);
        EXPECT_EQ(got.bits, 16);
        // Without this, two empty decodes would compare as equal.
        ASSERT_GT(want.samples.size(), 1000u);
        EXPECT_EQ(got.samples.size(), want.samples.size());
        EXPECT_TRUE(got.samples == want.samples);
        // DecodeToWav leaves the input open, and the next file needs it closed.
        P->CloseInput();
    }
}

TEST_F(DecoderTest, LengthAndModes)
{
    // tone2s carries lame's gapless header: exactly 2 s. lame gives mono1s
    // (MPEG-2) none, so its length is all 41 frames of 576 samples.
    struct {
        const char* file;
        int ms;
    } cases[] = {{"tone2s.mp3", 2000}, {"mono1s.mp3", 41 * 576 * 1000 / 22050}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(P->PlayerMode(), esModeClosed);
        P->SetOutputMode(TElSOutputMode::omCallback);
        P->SetInputName(Fixture(c.file));
        P->OpenInput();
        EXPECT_EQ(P->PlayerMode(), esModeOpened);
        EXPECT_EQ(P->StreamSize(), c.ms);
        P->InitStream();
        EXPECT_EQ(P->PlayerMode(), esModeReady);
        EXPECT_EQ(P->Position(), 0);
        P->Play();
        ASSERT_TRUE(WaitForMode(*P, esModeEnded));
        EXPECT_EQ(P->Position(), c.ms);
        // Ready again from the start, and again to the end.
        P->InitStream();
        EXPECT_EQ(P->Position(), 0);
        P->Play();
        ASSERT_TRUE(WaitForMode(*P, esModeEnded));
        P->CloseInput();
        EXPECT_EQ(P->PlayerMode(), esModeClosed);
    }
    // Operations that need an open input fail with "Incorrect decoder mode".
    for (auto op : {&TElPlayer::Play, &TElPlayer::InitStream, &TElPlayer::Pause, &TElPlayer::Stop}) {
        try {
            (P->*op)();
            ADD_FAILURE() << "no exception";
        } catch (const TElSException& e) {
            EXPECT_EQ(e.ErrorCode(), esErrMode);
        }
    }
}

TEST_F(DecoderTest, ASongCutShortOfItsHeadersFrameCountHasTheLengthOfWhatItHolds)
{
    // tone2s's Info header counts the frames of 2 s; cut at half its bytes
    // the file holds about 1 s, and the length is what decoding gives.
    const auto song = ReadBytes<TBytes>(Fixture("tone2s.mp3"));
    WriteBytes(Tmp.File("cut.mp3"), song.data(), song.size() / 2);
    CollectBlocks();
    P->SetOutputMode(TElSOutputMode::omCallback);
    P->SetInputName(Tmp.File("cut.mp3"));
    P->OpenInput();
    const int ms = P->StreamSize();
    EXPECT_GT(ms, 800);
    EXPECT_LT(ms, 1200);
    P->InitStream();
    P->Play();
    ASSERT_TRUE(WaitForMode(*P, esModeEnded));
    EXPECT_EQ(P->Position(), ms);
    std::lock_guard<std::mutex> g(Lock);
    EXPECT_NEAR(double(Pcm.size()) / 2 / 44.1, ms, 1.0);
}

TEST_F(DecoderTest, SeekingIsExactToTheMillisecond)
{
    P->SetOutputMode(TElSOutputMode::omCallback);
    P->SetInputName(Fixture("tone2s.mp3"));
    P->OpenInput();
    P->InitStream();
    // The positions jump forwards and backwards and include both ends of the song, so an error
    // that depends on the direction or adds up from seek to seek would show.
    for (int ms : {1234, 1, 999, 0, 1999, 1500}) {
        P->SetPosition(ms);
        EXPECT_EQ(P->Position(), ms);
        EXPECT_EQ(P->PlayerMode(), esModeReady);
    }
    // Playing from a seek position hands out exactly the rest of the song.
    CollectBlocks();
    // The last loop turn already left the position at 1500; setting it again keeps this part
    // independent of the list above.
    P->SetPosition(1500);
    P->Play();
    ASSERT_TRUE(WaitForMode(*P, esModeEnded));
    // 1500 ms are 66150 frames at 44100 Hz, which leaves 22050 frames, or 44100 samples in two
    // channels.
    EXPECT_EQ(Pcm.size(), size_t(88200 - 66150) * 2);
    // A seek past the end lands at the end.
    P->SetPosition(60000);
    EXPECT_EQ(P->Position(), 2000);
}

// formatchange.mp3 holds 40 frames of 44100 Hz stereo, then 41 frames of
// 22050 Hz mono, without a gapless header; the same song made with a
// gapless header on its first part, which describes that part only. The
// position is the time of each format played, added up; the length is the
// same sum for the whole stream, so the position never runs past it and
// ends on it. Seeks land in the part of the time asked for and play the
// rest of the stream.
TEST_F(DecoderTest, FormatChangeMidwayPositionAddsTheTimeOfEachFormat)
{
    struct TSpan {
        int rate = 0, channels = 0;
        std::int64_t frames = 0;
        int firstPos = -1; // the position read as the span's first block arrived
    };
    std::vector<TSpan> spans;
    int highest = -1;
    P->OnOutputInit = [](TElPlayer&, bool&) {};
    P->OnOutputDone = [](TElPlayer&, bool&) {};
    P->OnOutput = [&](TElPlayer& p, const void*, int, int channels, int rate, int size, bool&) {
        const int pos = p.Position();
        highest = std::max(highest, pos);
        if (spans.empty() || spans.back().rate != rate || spans.back().channels != channels)
            spans.push_back({rate, channels, 0, pos});
        spans.back().frames += size / (2 * channels);
    };
    // The time of what the output procedure got, in microseconds.
    auto handedUs = [&] {
        std::int64_t us = 0;
        for (const auto& s : spans)
            us += s.frames * 1000000 / s.rate;
        return us;
    };
    std::vector<std::string> songs = {Fixture("formatchange.mp3")};
    if (HaveProgram("sox") && HaveProgram("lame")) {
        const std::string tone = Tmp.File("tone.wav"), mono = Tmp.File("mono.wav");
        const std::string a = Tmp.File("a.mp3"), b = Tmp.File("b.mp3");
        ASSERT_EQ(RunProgram({"sox", "-n", "-r", "44100", "-b", "16", "-c", "2", tone, "synth", "1", "sine", "440"}),
                  0);
        ASSERT_EQ(RunProgram({"sox", "-n", "-r", "22050", "-b", "16", "-c", "1", mono, "synth", "1", "sine", "1000"}),
                  0);
        ASSERT_EQ(RunProgram({"lame", "--quiet", "-b", "128", tone, a}), 0);
        ASSERT_EQ(RunProgram({"lame", "--quiet", "-t", "-b", "32", mono, b}), 0);
        auto joined = ReadBytes<TBytes>(a);
        const auto tail = ReadBytes<TBytes>(b);
        joined.insert(joined.end(), tail.begin(), tail.end());
        songs.push_back(Tmp.File("header.mp3"));
        WriteBytes(songs.back(), joined);
    }
    P->SetOutputMode(TElSOutputMode::omCallback);
    for (const auto& song : songs) {
        SCOPED_TRACE(song);
        spans.clear();
        highest = -1;
        P->SetInputName(song);
        P->OpenInput();
        const int length = P->StreamSize();
        P->InitStream();
        P->Play();
        ASSERT_TRUE(WaitForMode(*P, esModeEnded));
        ASSERT_EQ(spans.size(), 2u);
        EXPECT_EQ(spans[0].rate, 44100);
        EXPECT_EQ(spans[1].rate, 22050);
        // Every frame of each part, none lost where the format changes.
        EXPECT_EQ(spans[0].frames, 40 * 1152);
        EXPECT_EQ(spans[1].frames, 41 * 576);
        EXPECT_EQ(length, handedUs() / 1000);
        // Right after the change the position is the first part's time.
        EXPECT_EQ(spans[1].firstPos, 40 * 1152 * 1000 / 44100);
        EXPECT_LE(highest, length);
        EXPECT_EQ(P->Position(), length);
        std::printf("length %d ms; position at the change %d ms, at the end %d ms\n", length, spans[1].firstPos,
                    P->Position());

        // Seeks on either side of the change, from the end of the stream:
        // the position reads back as asked, and the rest of the stream
        // follows in its own formats. A frame at 22050 Hz is 0.05 ms, so the
        // time handed out is the length less the seek's time within a
        // millisecond.
        struct {
            int ms;
            std::vector<int> rates;
        } seeks[] = {{500, {44100, 22050}}, {1044, {44100, 22050}}, {1045, {22050}}, {1500, {22050}}, {2110, {22050}}};
        for (const auto& c : seeks) {
            SCOPED_TRACE(c.ms);
            P->SetPosition(c.ms);
            EXPECT_EQ(P->Position(), c.ms);
            spans.clear();
            highest = -1;
            P->Play();
            ASSERT_TRUE(WaitForMode(*P, esModeEnded));
            std::vector<int> rates;
            for (const auto& s : spans)
                rates.push_back(s.rate);
            EXPECT_EQ(rates, c.rates);
            EXPECT_NEAR(double(handedUs()) / 1000.0, double(length - c.ms), 1.0);
            EXPECT_LE(highest, length);
            EXPECT_EQ(P->Position(), length);
        }
        P->CloseInput();
    }
}

TEST_F(DecoderTest, CallbackGetsEveryBlockInOrder)
{
    if (!HaveProgram("mpg123"))
        GTEST_SKIP() << "mpg123 is not installed";
    const std::string ref = Tmp.File("ref.wav");
    ASSERT_EQ(RunProgram({"mpg123", "-q", "-w", ref, Fixture("tone2s.mp3")}), 0);
    TWav want;
    ASSERT_TRUE(ReadWav(ref, want));
    CollectBlocks();
    P->SetOutputMode(TElSOutputMode::omCallback);
    P->SetBufferSize(16000);
    P->SetInputName(Fixture("tone2s.mp3"));
    P->OpenInput();
    P->InitStream();
    P->Play();
    ASSERT_TRUE(WaitForMode(*P, esModeEnded));
    // The checks below read what the procedures wrote, so they hold the same lock.
    std::lock_guard<std::mutex> g(Lock);
    EXPECT_EQ(Events, (std::vector<std::string>{"init", "block", "done"}));
    EXPECT_EQ(Format, (std::vector<int>{16, 2, 44100}));
    EXPECT_LE(MaxBlock, 16000);
    // The song has 88200 * 4 = 352800 bytes. With at most 16000 per block it cannot arrive in
    // fewer than the 22 blocks that the integer division gives.
    EXPECT_GE(Blocks.load(), 88200 * 4 / 16000);
    EXPECT_NE(CallbackThread, std::this_thread::get_id());
    EXPECT_TRUE(Pcm == want.samples);
}

TEST_F(DecoderTest, VolumeScalesEachChannel)
{
    CollectBlocks();
    P->SetOutputMode(TElSOutputMode::omCallback);
    P->SetInputName(Fixture("tone2s.mp3"));
    P->OpenInput();
    P->InitStream();
    P->Play();
    ASSERT_TRUE(WaitForMode(*P, esModeEnded));
    // A copy, because Pcm is cleared and filled again by the quieter playbacks.
    const std::vector<std::int16_t> full = Pcm;
    Pcm.clear();
    P->SetVolumeLeft(32768);
    P->SetVolumeRight(16384);
    EXPECT_EQ(P->VolumeLeft(), 32768);
    EXPECT_EQ(P->VolumeRight(), 16384);
    P->InitStream();
    P->Play();
    ASSERT_TRUE(WaitForMode(*P, esModeEnded));
    ASSERT_EQ(Pcm.size(), full.size());
    // The step is odd, so the index changes between even and odd and both channels are sampled.
    for (size_t i = 0; i < full.size(); i += 97) {
        // Full volume is 65535. Left samples have even indexes and are about halved, right ones
        // are quartered: 10000 becomes about 5000 or 2500. The tolerance of 1 leaves room for
        // either way of rounding.
        const double gain = (i % 2 == 0 ? 32768 : 16384) / 65535.0;
        ASSERT_NEAR(Pcm[i], full[i] * gain, 1.0) << i;
    }
    // Silence at volume 0.
    P->SetVolumeLeft(0);
    P->SetVolumeRight(0);
    Pcm.clear();
    P->InitStream();
    P->Play();
    ASSERT_TRUE(WaitForMode(*P, esModeEnded));
    for (std::int16_t s : Pcm)
        ASSERT_TRUE(s == 0 || s == -1);
}

TEST_F(DecoderTest, PauseResumeStopAndPlayAgain)
{
    // The output procedure paces the callback output: 20 ms per block.
    CollectBlocks();
    // The collecting procedure is copied before it is replaced, and the new one keeps that copy.
    // It sleeps after collect has returned and released Lock, so the pacing does not keep the test
    // from the data.
    auto collect = P->OnOutput;
    P->OnOutput = [collect](TElPlayer& s, const void* d, int b, int c, int r, int n, bool& ok) {
        collect(s, d, b, c, r, n, ok);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    P->SetOutputMode(TElSOutputMode::omCallback);
    P->SetInputName(Fixture("tone2s.mp3"));
    P->OpenInput();
    P->InitStream();
    P->Play();
    EXPECT_EQ(P->PlayerMode(), esModePlaying);
    // Two blocks show that output is really running before the pause.
    while (Blocks.load() < 2)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    P->Pause();
    EXPECT_TRUE(P->Paused());
    EXPECT_EQ(P->PlayerMode(), esModePaused);
    const int atPause = Blocks.load();
    const int posAtPause = P->Position();
    // 100 ms is the time of five paced blocks, so output that went on behind the pause would
    // change the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(Blocks.load(), atPause);
    EXPECT_EQ(P->Position(), posAtPause);
    P->Resume();
    EXPECT_FALSE(P->Paused());
    EXPECT_EQ(P->PlayerMode(), esModePlaying);
    // Waits for blocks beyond the paused count, so that Stop hits a song that has moved on and its
    // position can be compared with the one at the pause.
    while (Blocks.load() < atPause + 2)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Stopping part way leads to esModeOpened, not esModeEnded, and keeps the position reached.
    // Playing again needs InitStream first, which goes back to 0.
    P->Stop();
    EXPECT_EQ(P->PlayerMode(), esModeOpened);
    const int stoppedAt = P->Position();
    EXPECT_GT(stoppedAt, posAtPause);
    EXPECT_LT(stoppedAt, 2000);
    P->InitStream();
    EXPECT_EQ(P->Position(), 0);
    {
        // Drops what the stopped playback collected, so that the checks at the end count the
        // second one alone. The inner scope matters: if Lock were still held during Play, the
        // output procedure would block on it and the song could not end.
        std::lock_guard<std::mutex> g(Lock);
        Pcm.clear();
        Events.clear();
    }
    P->Play();
    ASSERT_TRUE(WaitForMode(*P, esModeEnded));
    std::lock_guard<std::mutex> g(Lock);
    EXPECT_EQ(Pcm.size(), 88200u * 2);
    EXPECT_EQ(Events, (std::vector<std::string>{"init", "block", "done"}));
}

TEST_F(DecoderTest, LimitsBoundThePlayedPart)
{
    CollectBlocks();
    P->SetOutputMode(TElSOutputMode::omCallback);
    P->SetInputName(Fixture("tone2s.mp3"));
    // The limits are in milliseconds and are set before the input is opened. The stream then
    // starts at the first one instead of 0 and ends at the second.
    P->SetStartPos(500);
    P->SetEndPos(1500);
    P->OpenInput();
    P->InitStream();
    EXPECT_EQ(P->Position(), 500);
    P->Play();
    ASSERT_TRUE(WaitForMode(*P, esModeEnded));
    EXPECT_EQ(P->Position(), 1500);
    // 1500 ms are frame 66150 and 500 ms frame 22050: 44100 frames, or 88200 samples, for one
    // second of stereo.
    EXPECT_EQ(Pcm.size(), size_t(66150 - 22050) * 2);
}

TEST_F(DecoderTest, CallbackInputReadsThroughTheEngine)
{
    if (!HaveProgram("mpg123"))
        GTEST_SKIP() << "mpg123 is not installed";
    const auto bytes = ReadBytes<TBytes>(Fixture("tone2s.mp3"));
    std::size_t at = 0;
    int opens = 0, closes = 0;
    P->OnInputOpen = [&](TElPlayer&, std::int32_t& ud, bool& canSeek, bool& ok) {
        ++opens;
        ud = 7;
        canSeek = true;
        at = 0;
        ok = true;
    };
    P->OnInputClose = [&](TElPlayer&, std::int32_t ud, bool&) { closes += ud == 7; };
    P->OnInputGetSize = [&](TElPlayer&, std::int32_t, std::int32_t& size, bool& ok) {
        size = static_cast<std::int32_t>(bytes.size());
        ok = true;
    };
    P->OnInputSeek = [&](TElPlayer&, std::int32_t, std::int32_t& pos, std::int32_t mode, bool& ok) {
        const long long base = mode == esSeekCur ? (long long)at : mode == esSeekEnd ? (long long)bytes.size() : 0;
        const long long np = base + pos;
        if (np < 0 || np > (long long)bytes.size())
            return;
        at = static_cast<std::size_t>(np);
        pos = static_cast<std::int32_t>(np);
        ok = true;
    };
    P->OnInputRead = [&](TElPlayer&, std::int32_t, void* buf, std::int32_t n, std::int32_t& got, bool& ok) {
        const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(n), bytes.size() - at);
        std::memcpy(buf, bytes.data() + at, k);
        at += k;
        got = static_cast<std::int32_t>(k);
        ok = true;
    };
    CollectBlocks();
    P->SetInputMode(TElSInputMode::imCallback);
    P->SetOutputMode(TElSOutputMode::omCallback);
    P->OpenInput();
    EXPECT_EQ(P->StreamSize(), 2000);
    P->InitStream();
    P->Play();
    ASSERT_TRUE(WaitForMode(*P, esModeEnded));
    P->CloseInput();
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(closes, 1);
    const std::string ref = Tmp.File("ref.wav");
    ASSERT_EQ(RunProgram({"mpg123", "-q", "-w", ref, Fixture("tone2s.mp3")}), 0);
    TWav want;
    ASSERT_TRUE(ReadWav(ref, want));
    EXPECT_TRUE(Pcm == want.samples);

    // Without the read procedure: code 9; a refused open: code 5.
    P->OnInputRead = nullptr;
    P->OnInputOpen = [](TElPlayer&, std::int32_t&, bool&, bool& ok) { ok = false; };
    try {
        P->OpenInput();
        ADD_FAILURE() << "no exception";
    } catch (const TElSException& e) {
        EXPECT_EQ(e.ErrorCode(), esErrInput);
    }
}

TEST_F(DecoderTest, BrokenInputFailsCleanly)
{
    const auto song = ReadBytes<TBytes>(Fixture("tone2s.mp3"));
    WriteBytes(Tmp.File("empty.mp3"), "", 0);
    const std::string text = "This is not an MP3 file, only some text.\n";
    std::string many;
    while (many.size() < 20000)
        many += text;
    WriteBytes(Tmp.File("text.mp3"), many.data(), many.size());
    std::vector<unsigned char> noise(30000);
    std::uint32_t x = 12345;
    for (auto& b : noise)
        b = static_cast<unsigned char>((x = x * 1103515245u + 12345u) >> 24);
    WriteBytes(Tmp.File("noise.mp3"), noise.data(), noise.size());
    WriteBytes(Tmp.File("truncated.mp3"), song.data(), song.size() / 3);
    WriteBytes(Tmp.File("header-only.mp3"), song.data(), 300);
    ASSERT_EQ(::mkfifo(Tmp.File("fifo.mp3").c_str(), 0600), 0);

    // Files that must fail to open with "Input stream failure".
    for (const std::string& f : {Tmp.File("missing.mp3"), Tmp.File("empty.mp3"), Tmp.File("text.mp3"), Tmp.File(""),
                                 Tmp.File("fifo.mp3"), std::string()}) {
        SCOPED_TRACE(f);
        P->SetInputName(f);
        try {
            P->OpenInput();
            ADD_FAILURE() << "opened";
        } catch (const TElSException& e) {
            EXPECT_EQ(e.ErrorCode(), esErrInput);
        }
        EXPECT_EQ(P->PlayerMode(), esModeClosed);
    }
    // Damaged files may open; then they play to an end without a hang.
    for (const char* f : {"noise.mp3", "truncated.mp3", "header-only.mp3"}) {
        SCOPED_TRACE(f);
        P->SetOutputMode(TElSOutputMode::omCallback);
        P->SetInputName(Tmp.File(f));
        try {
            P->OpenInput();
        } catch (const TElSException& e) {
            EXPECT_EQ(e.ErrorCode(), esErrInput);
            continue;
        }
        P->InitStream();
        P->Play();
        EXPECT_TRUE(WaitForMode(*P, esModeEnded));
        P->CloseInput();
    }
}

TEST_F(DecoderTest, ProceduresCannotWaitForTheirOwnThread)
{
    // From the module's thread a command would wait for itself: it fails
    // with "Incorrect decoder mode"; settings and queries still work.
    std::atomic<int> stopCode{-1};
    // Both values start at -1, which stands for "not tried yet". Atomics are needed because the
    // module's thread writes them and the test's thread reads them.
    std::atomic<int> modeSeen{-1};
    P->OnOutputInit = [](TElPlayer&, bool&) {};
    P->OnOutputDone = [](TElPlayer&, bool&) {};
    P->OnOutput = [&](TElPlayer& p, const void*, int, int, int, int, bool&) {
        // The attempt is made on the first block alone; later blocks return here and the song
        // plays to its end.
        if (stopCode.load() != -1)
            return;
        try {
            p.Stop();
            // 0 would mark a Stop that came back without an exception, which the check for 2 below
            // rejects.
            stopCode = 0;
        } catch (const TElSException& e) {
            stopCode = e.ErrorCode();
        }
        p.SetOutputName(Tmp.File("next.wav"));
        modeSeen = p.PlayerMode();
    };
    P->SetOutputMode(TElSOutputMode::omCallback);
    P->SetInputName(Fixture("mono1s.mp3"));
    P->OpenInput();
    P->InitStream();
    P->Play();
    ASSERT_TRUE(WaitForMode(*P, esModeEnded));
    EXPECT_EQ(stopCode.load(), 2);
    // The refused Stop has not disturbed the playback: the mode read right after it is still
    // esModePlaying.
    EXPECT_EQ(modeSeen.load(), esModePlaying);
}

TEST_F(DecoderTest, WavOutputNeedsAName)
{
    P->SetOutputMode(TElSOutputMode::omFile);
    P->SetOutputName("");
    P->SetInputName(Fixture("mono1s.mp3"));
    P->OpenInput();
    P->InitStream();
    try {
        P->Play();
        ADD_FAILURE() << "played";
    } catch (const TElSException& e) {
        EXPECT_EQ(e.ErrorCode(), esErrOutput);
    }
    EXPECT_EQ(P->PlayerMode(), esModeReady);
}

TEST_F(DecoderTest, RaisedPriorityRefusedStillSucceeds)
{
    // The start-up setting, as an ordinary user whom the system refuses a
    // higher priority. As root, this test runs itself again as nobody.
    if (::geteuid() != 0) {
        // Both ends of the list have to be accepted without an exception, whatever the system
        // grants. The value set last is what Priority gives back.
        EXPECT_NO_THROW(P->SetPriority(EnginePriorities.back()));
        EXPECT_NO_THROW(P->SetPriority(EnginePriorities.front()));
        EXPECT_EQ(P->Priority(), -15);
        return;
    }
    // As root the raise is granted: one thread of this process, the
    // module's, runs at nice -15.
    P->SetPriority(15);
    bool raised = false;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream in(task.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(in)), {});
        // The second field of the stat line is the thread's name in brackets, which may itself
        // hold blanks or brackets. Cutting after the last ')' and the blank behind it makes the
        // third field the first one read.
        std::istringstream rest(stat.substr(stat.rfind(')') + 2));
        std::string field;
        // The loop does its work in its condition: it starts at field 3 and leaves field 19, the
        // nice value, in "field".
        for (int i = 3; i <= 19 && rest >> field; ++i) {
        }
        raised = raised || field == "-15";
    }
    EXPECT_TRUE(raised);
    if (!HaveProgram("setpriv"))
        GTEST_SKIP() << "setpriv is not installed";
    char self[4096] = {};
    // readlink adds no end mark; the zeroed buffer and the byte held back from it provide one.
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    // The second process is no longer root, so it takes the branch at the top and does not start a
    // third. Its exit code is 0 when the checks there pass. The filter names this test, so it has
    // to follow when the test is renamed.
    EXPECT_EQ(RunProgram({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", self,
                          "--gtest_filter=DecoderTest.RaisedPriorityRefusedStillSucceeds"}),
              0);
}

} // namespace
} // namespace zarlo
