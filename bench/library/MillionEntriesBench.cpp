// The real main window over a library of 1,048,576 entries:
//   start to a shown window (the library loaded at start-up, as with
//     AUTOLOAD), from the start of the process;
//   memory: resident size after the start, with the search open, and the
//     peak of the whole run;
//   opening a folder (Enter on a folder row) and going up again;
//   scrolling: one page of the list further and drawn, page after page;
//   find as you type: opening the search, then every keystroke of 100 typed
//     queries (the search and the drawing of the list), median and worst.
// The window runs in a child process of its own, so its memory figures are
// its own (the library is made in this one). Qt's offscreen platform unless
// QT_QPA_PLATFORM says otherwise. Files go to $ZARLO_BENCH_DIR, else the
// system's temporary folder. Figures in milliseconds and megabytes.
//
// With --facts, every song also knows every field beyond its texts (album,
// album artist, genre, codec, numbers, times, loudness, skips, track
// bounds, the audio's hash and length, the tags' digest), and the library
// is a .zdb file, the kind that keeps them.
#include "app/ControlNames.h"
#include "app/FakeDialogs.h"
#include "app/MainWindow.h"
#include "app/pages/BrowsePage.h"
#include "bench/library/UsualLibrary.h"
#include "common/TextTable.h"
#include "library/FolderView.h"
#include "library/LibraryDatabase.h"
#include "library/LibraryFile.h"
#include "library/ui/BrowseList.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace zarlo;

namespace {

constexpr int Entries = 1 << 20;

using TClock = std::chrono::steady_clock;

double MsSince(TClock::time_point t0) { return std::chrono::duration<double, std::milli>(TClock::now() - t0).count(); }

// The usual library of n entries, with one entry in sixteen at the top
// level and one author in ten spelt with an accent.
TLibrary MakeLibrary(int n)
{
    TLibrary t = bench::MakeUsualLibrary(n);
    for (int i = 0; i < n; ++i) {
        if (i % 10 == 0)
            t.SetText(i, lcAuthor, "Beyoncé " + std::to_string(i % 1000));
        if (i % 16 == 0)
            for (int col = lcFolder1; col <= lcFolder3; ++col)
                t.SetText(i, col, "");
    }
    return t;
}

// Every field beyond the texts of each song filled, as tags and the stream
// would fill them.
void FillFacts(TLibrary& t)
{
    static const char* const genres[] = {"Rock", "Jazz", "Pop", "Classical", "Hip-Hop", "Electronic"};
    TSong s;
    for (int i = 0; i < t.Count(); ++i) {
        s.Album = "Album " + std::to_string(i % 3000);
        s.AlbumArtist = "Artist " + std::to_string(i % 1000);
        s.Genre = genres[i % 6];
        s.Codec = "MPEG-1 Layer 3";
        s.Track = i % 20 + 1;
        s.Disc = i % 4 == 0 ? i % 2 + 1 : 1;
        s.Year = 1960 + i % 60;
        s.LengthMs = 120'000 + (i * 7919) % 300'000;
        s.Bitrate = i % 3 ? 192 : 320;
        s.SampleRate = 44'100;
        s.Channels = 2;
        s.Bits = 0;
        s.FileSize = 3'000'000 + (i * 104'729) % 9'000'000;
        s.FileMtime = 1'600'000'000 + i * 37;
        s.Added = 1'650'000'000 + i * 11;
        s.PlayCount = i % 13;
        s.LastPlayed = i % 13 ? 1'700'000'000 + i * 29 : 0;
        s.Rating = i % 6;
        s.GainTrack = -(i % 1200) / 100.0;
        s.GainAlbum = -(i % 900) / 100.0;
        s.SkipCount = i % 7;
        // One song in eight is a track of a CUE sheet's file.
        s.StartMs = i % 8 == 0 ? (i % 12) * 240'000 : 0;
        s.EndMs = i % 8 == 0 ? s.StartMs + 240'000 : 0;
        // Hashes take every bit: no two songs share one.
        s.AudioHash = (static_cast<uint64_t>(i) + 1) * 0x9E3779B97F4A7C15ull;
        s.AudioBytes = s.FileSize - 4096 - i % 60'000;
        s.TagDigest = (static_cast<uint64_t>(i) + 7) * 0xC2B2AE3D27D4EB4Full;
        t.UpdateFacts(i, s);
    }
}

// The 100 queries: words of titles, authors, folders and info, in any
// order and case, with accents and without, some matching nothing.
std::vector<std::string> Queries()
{
    std::vector<std::string> q;
    for (int i = 0; i < 100; ++i) {
        const int k = (i * 7919) % 1000;
        switch (i % 10) {
        case 0: q.push_back("artist " + std::to_string(k)); break;
        case 1: q.push_back("song title number " + std::to_string(k * 1000 + i)); break;
        case 2: q.push_back("album " + std::to_string(k * 3) + " disc"); break;
        case 3: q.push_back("beyonce " + std::to_string(k)); break;
        case 4: q.push_back("number " + std::to_string(k * 100 + i) + " artist"); break;
        case 5: q.push_back("BEYONCÉ " + std::to_string(k / 10)); break;
        case 6:
            q.push_back(std::to_string(i % 7) + ":" + std::to_string(10 + k % 50) + " album " + std::to_string(k));
            break;
        case 7: q.push_back("zzz " + std::to_string(k)); break;
        case 8: q.push_back("disc 1 artist " + std::to_string(k)); break;
        default: q.push_back("title " + std::to_string(k * 997 % Entries)); break;
        }
    }
    return q;
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
double Worst(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

// A figure of /proc/self/status in megabytes. VmHWM is this process's own
// peak: ru_maxrss would also count the parent's memory, which the child
// shares until it starts its own program.
double StatusMb(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, n, key) == 0 && line.size() > n && line[n] == ':')
            return std::atof(line.c_str() + n + 1) / 1024.0;
    return 0;
}
double ResidentMb() { return StatusMb("VmRSS"); }
double PeakMb() { return StatusMb("VmHWM"); }

void SendKey(QWidget* to, int key, Qt::KeyboardModifiers mods = {}, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(to, &release);
}

// The child: the window over the library in folder, started at t0 (the
// parent's clock when it started this process).
int RunWindow(const std::string& folder, long long t0ns, bool full)
{
    const TClock::time_point t0{TClock::duration(t0ns)};
    int argc = 1;
    char name[] = "million_entries_bench";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    // No box may stop the run (no decoder module here): the messages are
    // printed instead.
    zarlo::test::TFakeDialogs dialogs;
    auto w = std::make_unique<TMainWindow>(TStartOptions{folder, &dialogs});
    w->show();
    while (!w->windowHandle() || !w->windowHandle()->isExposed())
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const double startMs = MsSince(t0);
    std::printf("start to shown window: %.0f ms, %d library rows, resident %.0f MB, peak %.0f MB\n", startMs,
                w->Library().Count(), ResidentMb(), PeakMb());
    for (const std::string& m : dialogs.Errors)
        std::printf("  (message: %s)\n", m.c_str());
    if (!full)
        return 0;

    TBrowseList* list = w->List();
    auto* page = w->findChild<TBrowsePage*>();
    // Folders: Enter on twenty folder rows of the top level, Ctrl+Up back.
    std::vector<double> open, up;
    for (int k = 0; k < 20; ++k) {
        list->SetCurrentRow(k * 50);
        auto t = TClock::now();
        SendKey(list, Qt::Key_Return);
        list->viewport()->repaint();
        open.push_back(MsSince(t));
        t = TClock::now();
        SendKey(list, Qt::Key_Up, Qt::ControlModifier);
        list->viewport()->repaint();
        up.push_back(MsSince(t));
    }
    std::printf(
        "open a folder: median %.2f ms, worst %.2f ms; back up to the top level: median %.2f ms, worst "
        "%.2f ms; peak resident so far %.0f MB\n",
        Median(open), Worst(open), Median(up), Worst(up), PeakMb());

    // Scrolling the top level (1,000 folders and 65,536 songs) a page at a
    // time, each page drawn.
    std::vector<double> pages;
    const int pageRows = std::max(1, list->viewport()->height() / 18);
    for (int top = 0, n = 0; n < 2000 && top < w->ViewRows().RowCount(); top += pageRows, ++n) {
        const auto t = TClock::now();
        list->verticalScrollBar()->setValue(top);
        list->viewport()->repaint();
        pages.push_back(MsSince(t));
    }
    std::printf("scroll a page (%d rows, %zu pages): median %.3f ms, worst %.3f ms; peak resident so far %.0f MB\n",
                pageRows, pages.size(), Median(pages), Worst(pages), PeakMb());

    // Find as you type.
    list->verticalScrollBar()->setValue(0);
    auto t = TClock::now();
    page->OpenSearch();
    const double openSearch = MsSince(t);
    QLineEdit* line = w->findChild<QLineEdit*>(QString::fromLatin1(ctl::SearchLine));
    std::printf("open the search: %.0f ms, resident %.0f MB, peak resident so far %.0f MB\n", openSearch, ResidentMb(),
                PeakMb());
    std::vector<double> keys, firstKeys;
    size_t maxRows = 0;
    std::string worstTyped;
    double worstMs = -1;
    for (const std::string& q : Queries()) {
        const QString text = QString::fromUtf8(q);
        for (int i = 0; i < text.size(); ++i) {
            t = TClock::now();
            SendKey(line, 0, {}, text.mid(i, 1));
            list->viewport()->repaint();
            const double ms = MsSince(t);
            keys.push_back(ms);
            if (i == 0)
                firstKeys.push_back(ms);
            if (ms > worstMs) {
                worstMs = ms;
                worstTyped = line->text().toStdString();
            }
            maxRows = std::max<size_t>(maxRows, static_cast<size_t>(w->ViewRows().RowCount()));
        }
        line->clear();
    }
    std::printf(
        "search per keystroke (%zu keystrokes of 100 queries): median %.2f ms, worst %.2f ms; first "
        "keystroke of a query: median %.2f ms, worst %.2f ms; most rows in the list %zu; the worst "
        "keystroke gave \"%s\"\n",
        keys.size(), Median(keys), Worst(keys), Median(firstKeys), Worst(firstKeys), maxRows, worstTyped.c_str());
    std::printf("resident after the searches %.0f MB, peak resident of the run %.0f MB\n", ResidentMb(), PeakMb());
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && (std::string(argv[1]) == "--window" || std::string(argv[1]) == "--start"))
        return RunWindow(argv[2], std::atoll(argv[3]), std::string(argv[1]) == "--window");
    const bool facts = argc >= 2 && std::string(argv[1]) == "--facts";

    const char* d = std::getenv("ZARLO_BENCH_DIR");
    const std::filesystem::path dir =
        std::filesystem::path(d && *d ? d : std::filesystem::temp_directory_path().string()) / "zarlo-million";
    std::filesystem::create_directories(dir);
    const std::string lib = (dir / (facts ? "million.zdb" : "million.zlb")).string();
    {
        const auto t = TClock::now();
        TLibrary table = MakeLibrary(Entries);
        if (facts) {
            FillFacts(table);
            SaveLibraryDatabase(table, lib);
        } else {
            SaveLibrary(table, lib);
        }
        std::printf("library of %d entries made and saved in %.0f ms (%s)\n", Entries, MsSince(t), lib.c_str());
    }
    std::ofstream(dir / "zarlo.ini", std::ios::binary) << "[ZARLO]\r\nAUTOLOAD=True\r\nLASTLIB=" << lib << "\r\n";
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string folder = dir.string() + "/";
    // Three starts alone (the file is in the page cache after the first),
    // then the whole run.
    for (const char* mode : {"--start", "--start", "--start", "--window"}) {
        std::fflush(stdout);
        const std::string t0 = std::to_string(TClock::now().time_since_epoch().count());
        const std::string self = "/proc/self/exe";
        std::vector<std::string> args = {argv[0], mode, folder, t0};
        std::vector<char*> cargs;
        for (auto& a : args)
            cargs.push_back(a.data());
        cargs.push_back(nullptr);
        pid_t pid;
        if (::posix_spawn(&pid, self.c_str(), nullptr, nullptr, cargs.data(), environ) != 0) {
            std::perror("posix_spawn");
            return 1;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "the window's run failed (status %d)\n", status);
            return 1;
        }
    }
    return 0;
}
