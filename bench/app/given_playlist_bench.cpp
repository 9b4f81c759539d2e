// Prints figures for a PLS playlist of many songs given to the real main
// window, as the command line or a second start gives it:
//   the longest stall of the window's event loop: a 10 ms timer of the
//     window's thread notes the gaps between its ticks, from the moment the
//     files are given until every song is in the queue and a second after;
//   the time until the queue plays: the built-in player has the playlist's
//     first song open and playing;
//   the time until every song is in the queue, and the peak memory.
// The songs are hard links of a few copies of one small MP3 (a file system
// allows some tens of thousands of links to one file), 1000 to a folder,
// under $ZARLO_BENCH_DIR or the system's temporary folder, made first and
// removed at the end; their pages are in the cache (warm). With "missing",
// the playlist names as many files that do not exist instead; with "names",
// the songs themselves are given (as a second start hands its command line
// over), and join the library. The real
// decoder module plays into the sound server PULSE_SERVER names (run under
// scripts/sound-server.sh). Qt's offscreen platform unless QT_QPA_PLATFORM
// says otherwise.
// Usage: given_playlist_bench [songs (default 1000000)] [missing | names]
#include "app/FakeDialogs.h"
#include "app/MainWindow.h"
#include "library/LibraryFile.h"
#include "player/PlayerEngine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace zarlo;
namespace fs = std::filesystem;

namespace {

constexpr int LinksPerCopy = 60000;
constexpr int SongsPerFolder = 1000;

std::string SongName(const fs::path& top, int i)
{
    return (top / std::to_string(i / SongsPerFolder) / (std::to_string(i) + ".mp3")).string();
}

// The songs (unless missing) and the playlist naming them in order.
std::string MakePlaylist(const fs::path& top, int songs, bool missing)
{
    const fs::path song = fs::path(ZARLO_TEST_DATA) / "media" / "m1-l3-cbr128-js.mp3";
    fs::path copy;
    for (int i = 0; i < songs && !missing; ++i) {
        if (i % SongsPerFolder == 0)
            fs::create_directories(top / std::to_string(i / SongsPerFolder));
        if (i % LinksPerCopy == 0) {
            copy = top / ("copy-" + std::to_string(i / LinksPerCopy) + ".mp3");
            fs::copy_file(song, copy);
        }
        fs::create_hard_link(copy, SongName(top, i));
    }
    const std::string list = (top / "songs.pls").string();
    std::ofstream out(list, std::ios::binary);
    out << "[playlist]\r\n";
    for (int i = 0; i < songs; ++i)
        out << "File" << i + 1 << "=" << SongName(top, i) << "\r\n";
    out << "NumberOfEntries=" << songs << "\r\nVersion=2\r\n";
    return list;
}

struct TFigures {
    qint64 LongestStallMs = 0;
    qint64 StallAtMs = 0;                           // when the longest stall ended, from the start
    std::vector<std::pair<qint64, qint64>> Over100; // (end, length) of each stall over 100 ms
    qint64 PlayingMs = -1;
    qint64 AllQueuedMs = -1;
};

} // namespace

int main(int argc, char** argv)
{
    const int songs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000000;
    const bool missing = argc > 2 && std::strcmp(argv[2], "missing") == 0;
    const bool names = argc > 2 && std::strcmp(argv[2], "names") == 0;
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const char* base = std::getenv("ZARLO_BENCH_DIR");
    const fs::path top = fs::path(base ? base : fs::temp_directory_path().string()) / "zarlo-given-bench";
    fs::remove_all(top);
    fs::create_directories(top / "app");
    fs::copy_file(fs::path(ZARLO_BIN_DIR) / "elamp.esp", top / "app" / "elamp.esp");
    QElapsedTimer made;
    made.start();
    const std::string list = MakePlaylist(top, songs, missing);
    std::printf("%d %s songs and their playlist made in %.1f s\n", songs, missing ? "missing" : "existing",
                made.elapsed() / 1000.0);
    std::vector<std::string> given{list};
    if (names) {
        given.clear();
        for (int i = 0; i < songs; ++i)
            given.push_back(SongName(top, i));
    }

    QApplication app(argc, argv);
    test::TFakeDialogs dialogs;
    TFigures f;
    {
        TMainWindow w(TStartOptions{(top / "app").string() + "/", &dialogs});
        w.show();
        QCoreApplication::processEvents();
        const std::string first = missing ? std::string() : SongName(top, 0);
        QElapsedTimer clock;
        qint64 last = 0;
        bool opened = false;
        qint64 openedAt = 0;
        QTimer tick;
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            if (now - last > f.LongestStallMs) {
                f.LongestStallMs = now - last;
                f.StallAtMs = now;
            }
            if (now - last > 100)
                f.Over100.emplace_back(now, now - last);
            last = now;
            TElPlayer* p = w.Player();
            if (f.PlayingMs < 0 && p && !first.empty() && p->InputName() == first && p->PlayerMode() == 4)
                f.PlayingMs = now;
            if (opened && now - openedAt > 1000)
                app.quit();
        });
        QTimer::singleShot(0, &w, [&] {
            clock.start();
            tick.start();
            // As the program's start gives its files: from the event loop.
            QTimer::singleShot(0, &w, [&] {
                w.OpenGivenFiles(given);
                f.AllQueuedMs = clock.elapsed();
                opened = true;
                openedAt = f.AllQueuedMs;
            });
        });
        QApplication::exec();
        std::printf("queue: %d songs; library: %d rows\n", w.Queue().Count(),
                    LibraryIsEmpty(w.Library()) ? 0 : w.Library().Count());
        for (const std::string& e : dialogs.Errors)
            std::printf("message: %.300s\n", e.c_str());
    }
    struct rusage use {};
    ::getrusage(RUSAGE_SELF, &use);
    std::printf("longest event-loop stall: %lld ms (ending %.2f s after the files were given)\n",
                static_cast<long long>(f.LongestStallMs), f.StallAtMs / 1000.0);
    std::printf("stalls over 100 ms: %zu", f.Over100.size());
    for (const auto& [end, length] : f.Over100)
        std::printf("; %lld ms ending at %.2f s", static_cast<long long>(length), end / 1000.0);
    std::printf("\n");
    if (f.PlayingMs >= 0)
        std::printf("the queue plays after: %.2f s\n", f.PlayingMs / 1000.0);
    else
        std::printf("the queue did not play\n");
    std::printf("every song %s after: %.2f s\n", names ? "in the library" : "in the queue", f.AllQueuedMs / 1000.0);
    std::printf("peak memory: %ld MB\n", use.ru_maxrss / 1024);
    made.restart();
    fs::remove_all(top);
    std::printf("tree removed in %.1f s\n", made.elapsed() / 1000.0);
    return 0;
}
