// The sound server going away while a song plays: a private server of the
// test's own is killed mid-song, while paused, while the song's end plays
// out, or stopped (hung, its socket open), and the module must end the
// song within moments, and close, instead of waiting for the server for
// ever. Needs pulseaudio and sox; skips without.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "decoder/DecoderTestUtil.h"

namespace zarlo {
namespace {

using namespace dectest;

// A PulseAudio server with a null sink in a folder of its own, killed at
// the end; PULSE_SERVER names it while it lives.
class TPrivateServer {
public:
    explicit TPrivateServer(const std::string& dir)
    {
        const char* before = std::getenv("PULSE_SERVER");
        FBefore = before ? before : "";
        FHadBefore = before != nullptr;
        FPid = ::fork();
        if (FPid == 0) {
            ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
            ::setenv("HOME", dir.c_str(), 1);
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            ::execlp("pulseaudio", "pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n",
                     "--load=module-null-sink sink_name=gone", "--load=module-native-protocol-unix",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const std::string socket = dir + "/pulse/native";
        for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        FUp = std::filesystem::exists(socket);
        ::setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
    }
    ~TPrivateServer()
    {
        Kill(SIGKILL);
        if (FHadBefore)
            ::setenv("PULSE_SERVER", FBefore.c_str(), 1);
        else
            ::unsetenv("PULSE_SERVER");
    }
    bool Up() const { return FUp; }
    // SIGSTOP leaves the server hung, its socket open: it is killed at the end.
    void Kill(int signal = SIGKILL)
    {
        if (FPid <= 0)
            return;
        ::kill(FPid, signal);
        if (signal == SIGSTOP)
            return;
        ::kill(FPid, SIGCONT);
        ::waitpid(FPid, nullptr, 0);
        FPid = -1;
    }

private:
    pid_t FPid = -1;
    bool FUp = false;
    std::string FBefore;
    bool FHadBefore = false;
};

struct TKillCase {
    const char* what;
    double songSeconds;
    int killAfterMs;
    bool pauseFirst;
    int signal;
};

// The case by its name in the test's listing.
void PrintTo(const TKillCase& c, std::ostream* os) { *os << c.what; }

class ServerGone : public ::testing::TestWithParam<TKillCase> {};

TEST_P(ServerGone, ASongEndsWhenTheSoundServerGoesAway)
{
    const TKillCase c = GetParam();
    if (!HaveProgram("pulseaudio") || !HaveProgram("sox"))
        GTEST_SKIP() << "pulseaudio or sox is not installed";
    TTempDir tmp;
    const std::string song = tmp.File("long.wav");
    ASSERT_EQ(RunProgram({"sox", "-n", "-r", "44100", "-b", "16", "-c", "2", song, "synth",
                          std::to_string(c.songSeconds), "sine", "440"}),
              0);
    std::filesystem::create_directory(tmp.File("server"));
    TPrivateServer server(tmp.File("server"));
    ASSERT_TRUE(server.Up());
    TElPlayer p;
    p.PathToDLL = ModulePath();
    p.LoadModule();
    p.SetOutputMode(TElSOutputMode::omMMSystem);
    p.SetInputName(song);
    p.OpenInput();
    p.InitStream();
    p.Play();
    ASSERT_TRUE(WaitForMode(p, esModePlaying, 5000));
    if (c.pauseFirst)
        p.Pause();
    std::this_thread::sleep_for(std::chrono::milliseconds(c.killAfterMs));
    server.Kill(c.signal);
    if (c.pauseFirst)
        p.Resume();
    const auto killed = std::chrono::steady_clock::now();
    // The song is not heard any more: playing ends within a few seconds.
    bool ended = false;
    for (int i = 0; i < 400 && !ended; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ended = p.PlayerMode() != esModePlaying;
    }
    EXPECT_TRUE(ended) << "still playing 8 s after the server went away";
    p.CloseInput();
    p.UnloadModule();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - killed).count(), 10.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ServerGone,
                         ::testing::Values(TKillCase{"KilledMidSong", 20, 700, false, SIGKILL},
                                           TKillCase{"KilledWhilePaused", 20, 700, true, SIGKILL},
                                           TKillCase{"KilledWhileTheEndPlaysOut", 1.5, 1200, false, SIGKILL},
                                           TKillCase{"HungMidSong", 20, 700, false, SIGSTOP}),
                         [](const ::testing::TestParamInfo<TKillCase>& info) { return std::string(info.param.what); });

} // namespace
} // namespace zarlo
