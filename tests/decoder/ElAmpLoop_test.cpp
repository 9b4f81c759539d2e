// Open, play, seek, pause and close 200 times on one decoder: no leak (run
// it under a sanitizer or valgrind), no deadlock, the right state each time.
#include "decoder/DecoderTestUtil.h"

namespace zarlo {
namespace {

using namespace dectest;

TEST(DecoderLoop, OpenPlaySeekClose200Times)
{
    TLoadedPlayer lp;
    TElPlayer& p = *lp.P;
    std::atomic<long> blocks{0};
    p.OnOutput = [&](TElPlayer&, const void*, int, int, int, int, bool&) { ++blocks; };
    p.OnOutputInit = [](TElPlayer&, bool&) {};
    p.OnOutputDone = [](TElPlayer&, bool&) {};
    p.SetOutputMode(TElSOutputMode::omCallback);
    p.SetBuffersCount(4);
    p.SetBufferSize(16000);
    const char* files[] = {"tone2s.mp3", "mono1s.mp3"};
    for (int i = 0; i < 200; ++i) {
        SCOPED_TRACE(i);
        p.SetInputName(Fixture(files[i % 2]));
        p.OpenInput();
        p.InitStream();
        p.Play();
        p.SetPosition(500 + i);
        const int mode = p.PlayerMode();
        ASSERT_TRUE(mode == esModePlaying || mode == esModeReady || mode == esModeEnded) << mode;
        if (i % 3 == 0 && mode == esModePlaying) {
            p.Pause();
            p.Resume();
        }
        if (i % 4 == 0) {
            ASSERT_TRUE(WaitForMode(p, esModeEnded) || p.PlayerMode() == esModeReady);
            p.SetPosition(700);
            ASSERT_EQ(p.Position(), 700);
        }
        p.CloseInput();
        ASSERT_EQ(p.PlayerMode(), esModeClosed);
    }
    EXPECT_GT(blocks.load(), 0);
    p.UnloadModule();
}

} // namespace
} // namespace zarlo
