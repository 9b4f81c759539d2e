// Prints the longest stalls of the real main window's event loop while the
// library follows the disk: a 1 ms timer of the window's thread notes how
// late each tick comes (the gap between ticks less the interval), during
//   a walk of an unchanged tree of many song files (the music folder the
//     window's Add folder made of it), from the walk's start until its
//     changes (none) are applied and a second after;
//   a burst of new files written into the music folder by another thread,
//     which the watch finds: from the first write until every file is in
//     the library, the follower is idle and a second more has passed.
// The files are copies of one small MP3, each with audio bytes of its own,
// under the system's temporary folder, made first and removed at the end.
// Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.
// Usage: follow_stall_bench [files (default 50000)] [burst (default 1000)]
#include "app/ControlNames.h"
#include "app/DiskFollower.h"
#include "app/FakeDialogs.h"
#include "app/MainWindow.h"
#include "app/PageHost.h"
#include "app/pages/BrowsePage.h"
#include "skin/ImageButton.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

using namespace zarlo;
namespace fs = std::filesystem;

namespace {

void WriteSong(const std::string& base, const std::string& path, uint32_t n)
{
    std::string b = base;
    for (int i = 0; i < 4; ++i)
        b[static_cast<size_t>(2000 + i)] = static_cast<char>((n >> (8 * i)) & 0xFF);
    std::ofstream(path, std::ios::binary) << b;
}

// The event loop's lateness, noted by a 1 ms timer while it runs.
class TStallProbe {
public:
    TStallProbe()
    {
        FTick.setTimerType(Qt::PreciseTimer);
        FTick.setInterval(1);
        QObject::connect(&FTick, &QTimer::timeout, [this] {
            const qint64 now = FClock.nsecsElapsed();
            FLongestNs = std::max(FLongestNs, now - FLast - 1000000);
            if (now - FLast > 17000000)
                ++FOver16;
            FLast = now;
        });
    }
    void Start()
    {
        FLongestNs = 0;
        FOver16 = 0;
        FClock.start();
        FLast = 0;
        FTick.start();
    }
    void Stop() { FTick.stop(); }
    double LongestMs() const { return FLongestNs / 1e6; }
    int Over16() const { return FOver16; }

private:
    QTimer FTick;
    QElapsedTimer FClock;
    qint64 FLast = 0, FLongestNs = 0;
    int FOver16 = 0;
};

// Runs the event loop until done() holds (checked every 10 ms) and then a
// second more, or until limitMs; false when the limit came first.
template <class F> bool RunUntil(F done, int limitMs)
{
    QElapsedTimer t;
    t.start();
    qint64 doneAt = -1;
    while (t.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (doneAt < 0 && done())
            doneAt = t.elapsed();
        if (doneAt >= 0 && t.elapsed() - doneAt >= 1000)
            return true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    const int files = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50000;
    const int burst = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000;
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const fs::path top = fs::temp_directory_path() / "zarlo-follow-stall-bench";
    fs::remove_all(top);
    fs::create_directories(top / "app");
    const std::string music = (top / "music").string();
    std::string base;
    {
        std::ifstream in(std::string(ZARLO_TEST_DATA) + "/media/m1-l3-cbr128-js.mp3", std::ios::binary);
        base.assign(std::istreambuf_iterator<char>(in), {});
    }
    for (int i = 0; i < files; ++i) {
        const std::string folder = music + "/artist " + std::to_string(i / 500) + "/album " + std::to_string(i / 50);
        if (i % 50 == 0)
            fs::create_directories(folder);
        WriteSong(base, folder + "/" + std::to_string(i % 50) + " song.mp3", static_cast<uint32_t>(i + 1));
    }

    QApplication app(argc, argv);
    test::TFakeDialogs dialogs;
    TMainWindow w(TStartOptions{(top / "app").string() + "/", &dialogs});
    w.show();
    QCoreApplication::processEvents();
    dialogs.Folders.push_back(music);
    QTest::mouseClick(w.Button(QString::fromLatin1(ctl::AddFolder)), Qt::LeftButton, {}, QPoint(5, 5));
    auto* browse = qobject_cast<TBrowsePage*>(w.Pages()->widget(pgBrowse));
    TDiskFollower& follower = browse->Follower();
    RunUntil([&] { return !follower.Busy(); }, 60000);
    std::printf("window: %d songs in the library, music folder watched: %s\n", w.Library().Count(),
                follower.Watching() ? "yes" : "no");

    TStallProbe probe;
    probe.Start();
    QElapsedTimer walk;
    walk.start();
    follower.Walk();
    qint64 walkMs = -1;
    const bool walked = RunUntil(
        [&] {
            if (follower.Busy())
                return false;
            if (walkMs < 0)
                walkMs = walk.elapsed();
            return true;
        },
        120000);
    probe.Stop();
    std::printf("walk of the unchanged tree of %d files (warm cache) in %lld ms%s: longest event-loop stall %.2f ms, "
                "%d stalls over 16 ms\n",
                files, static_cast<long long>(walkMs), walked ? "" : " (not done in 120 s)", probe.LongestMs(),
                probe.Over16());

    const int before = w.Library().Count();
    probe.Start();
    QElapsedTimer burstClock;
    burstClock.start();
    std::thread writer([&] {
        fs::create_directories(music + "/burst");
        for (int i = 0; i < burst; ++i)
            WriteSong(base, music + "/burst/" + std::to_string(i) + ".mp3", static_cast<uint32_t>(files + 1 + i));
    });
    qint64 inMs = -1;
    const bool all = RunUntil(
        [&] {
            if (w.Library().Count() < before + burst || follower.Busy())
                return false;
            if (inMs < 0)
                inMs = burstClock.elapsed();
            return true;
        },
        120000);
    writer.join();
    probe.Stop();
    std::printf("burst of %d new files: all in the library after %lld ms%s: longest event-loop stall %.2f ms, %d "
                "stalls over 16 ms\n",
                burst, static_cast<long long>(inMs), all ? "" : " (not done in 120 s)", probe.LongestMs(),
                probe.Over16());
    fs::remove_all(top);
    return 0;
}
