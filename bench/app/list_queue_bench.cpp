// Prints the time the real main window takes to open an M3U8 list as the
// queue when every song it names is in the library already: from the
// moment the list is given (as the command line or a second start gives
// it) until the queue holds every song. The songs are empty files (the
// list's songs are looked for, not read), 1000 to a folder, under
// $ZARLO_BENCH_DIR or the system's temporary folder, made first and
// removed at the end; the library holds them in the list's order, plus as
// many other entries. Then the time to save the library's songs as M3U8
// and as PLS (the Export page's writers, absolute paths), and the ratio.
// Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise; no
// decoder module (the queue's first song goes to the desktop's player).
// Usage: list_queue_bench [songs (default 100000)] [exported entries (default 1048576)]
#include "app/FakeDialogs.h"
#include "app/MainWindow.h"
#include "export/SaveList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace zarlo;
namespace fs = std::filesystem;

namespace {

std::string SongName(const fs::path& top, int i)
{
    return (top / std::to_string(i / 1000) / ("song " + std::to_string(i) + ".mp3")).string();
}

// A library of count songs named by name(i), with titles and authors.
template <class TName>
TLibrary LibraryOf(int count, TName name)
{
    TTextTable t(LibraryFieldCount);
    t.SetRowCount(count);
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i), title = "Title " + n, author = "Author " + n, path = name(i);
        const std::string_view texts[] = {title, author, "3:00", "n", path, "Folder", "", ""};
        t.SetRow(i, texts, LibraryFieldCount);
    }
    return TLibrary(std::move(t));
}

double SecondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void ExportFigures(int entries, const fs::path& top)
{
    TLibrary lib = LibraryOf(entries, [](int i) {
        return "/music/folder " + std::to_string(i / 1000) + "/song " + std::to_string(i) + ".mp3";
    });
    const TTextTable queue(LibraryFieldCount);
    TExportSource source{lib.Texts(), queue, erAll, true, "", "/opt/zarlo/"};
    // As the Export page reads them: each song's length and album.
    source.Facts = [&lib](int row) { return lib.FactsAt(row); };
    // Best of three rounds each, alternating.
    double pls = 1e9, m3u8 = 1e9;
    for (int round = 0; round < 3; ++round) {
        pls = std::min(pls, SecondsOf([&] { SaveSongList((top / "l.pls").string(), source, TListFormat::Playlist); }));
        m3u8 = std::min(m3u8, SecondsOf([&] { SaveSongList((top / "l.m3u8").string(), source, TListFormat::M3u8); }));
    }
    std::printf("export of %d entries: PLS %.3f s, M3U8 %.3f s, M3U8/PLS %.2f\n", entries, pls, m3u8, m3u8 / pls);
}

} // namespace

int main(int argc, char** argv)
{
    const int songs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    const int exported = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1048576;
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const char* base = std::getenv("ZARLO_BENCH_DIR");
    const fs::path top = fs::path(base ? base : fs::temp_directory_path().string()) / "zarlo-list-queue-bench";
    fs::remove_all(top);
    fs::create_directories(top / "app");
    {
        std::ofstream list(top / "songs.m3u8", std::ios::binary);
        list << "#EXTM3U\n";
        for (int i = 0; i < songs; ++i) {
            if (i % 1000 == 0)
                fs::create_directories(top / std::to_string(i / 1000));
            std::ofstream(SongName(top, i));
            list << "#EXTINF:180,Author " << i << " - Title " << i << "\n"
                 << std::to_string(i / 1000) << "/song " << i << ".mp3\n";
        }
    }
    QApplication app(argc, argv);
    test::TFakeDialogs dialogs;
    {
        TMainWindow w(TStartOptions{(top / "app").string() + "/", &dialogs});
        w.show();
        QCoreApplication::processEvents();
        // The list's songs, then as many songs elsewhere.
        w.Library() = LibraryOf(2 * songs, [&](int i) {
            return i < songs ? SongName(top, i) : "/elsewhere/" + std::to_string(i) + ".mp3";
        });
        double seconds = 0;
        QTimer::singleShot(0, &w, [&] {
            seconds = SecondsOf([&] { w.OpenGivenFiles({(top / "songs.m3u8").string()}); });
            app.quit();
        });
        QApplication::exec();
        std::printf("M3U8 of %d songs, all in a library of %d, opened as the queue in %.3f s; queue %d songs\n", songs,
                    w.Library().Count(), seconds, w.Queue().Count());
        for (const std::string& e : dialogs.Errors)
            if (e.find("desktop's player") == std::string::npos)
                std::printf("message: %.300s\n", e.c_str());
    }
    ExportFigures(exported, top);
    fs::remove_all(top);
    return 0;
}
