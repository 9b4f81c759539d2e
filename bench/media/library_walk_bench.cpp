// Prints figures for following the disk over a large tree of real MP3 files
// (copies of one fixture, each with audio bytes of its own): the import with
// and without the audio identity; the walk of the unchanged tree (warm and,
// as root, cold page cache); the user-interface thread's parts (the
// snapshot before a walk, a batch of changes applied and the view rebuilt);
// how soon a new file is found by the watch and a walk (median of 20); and,
// where mpd and mpc are installed, the music daemon's update of the same
// unchanged tree.
// Usage: library_walk_bench [files (default 50000)] [rounds (default 3)]
// [copies of the fixture's frames in each file (default 1: 19.6 KB files)].
// The tree is built under /tmp and removed at the end.
#include "bench/media/BenchTimes.h"
#include "decoder/RunProgram.h"
#include "library/DiskChanges.h"
#include "library/FolderView.h"
#include "library/FolderWatch.h"
#include "media/AudioIdentity.h"
#include "media/LibraryCheck.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

using namespace zarlo;
using namespace zarlo::bench;
namespace fs = std::filesystem;

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteSong(const std::string& base, const std::string& path, uint32_t n)
{
    std::string b = base;
    for (int i = 0; i < 4; ++i)
        b[static_cast<size_t>(2000 + i)] = static_cast<char>((n >> (8 * i)) & 0xFF);
    std::ofstream(path, std::ios::binary) << b;
}

double Ms(Clock::time_point a, Clock::time_point b) { return Seconds(a, b) * 1000; }

bool Run(const std::vector<std::string>& args) { return dectest::RunProgram(args) == 0; }

// The music daemon's update of the same unchanged tree, where mpd and mpc
// are installed: the daemon runs as this process's child with a private
// configuration, port and database under work; its database is made once,
// then each `mpc --wait update` of the unchanged tree is timed (after every
// page is dropped for the cold figure).
void MusicDaemonUpdates(const fs::path& work, const fs::path& tree, int rounds)
{
    const fs::path conf = work / "mpd.conf";
    {
        std::ofstream out(conf);
        out << "music_directory \"" << tree.string() << "\"\ndb_file \"" << (work / "mpd.db").string() << "\"\n"
            << "pid_file \"" << (work / "mpd.pid").string() << "\"\nlog_file \"" << (work / "mpd.log").string()
            << "\"\nbind_to_address \"127.0.0.1\"\nport \"6697\"\nauto_update \"no\"\n"
            << "audio_output {\n  type \"null\"\n  name \"null\"\n}\n";
    }
    const std::vector<std::string> update = {"mpc", "-q", "-h", "127.0.0.1", "-p", "6697", "--wait", "update"};
    if (!Run({"mpd", conf.string()})) {
        std::printf("(mpd and mpc are not installed or mpd did not start: no comparison with the music daemon)\n");
        return;
    }
    for (int t = 0; t < 100 && !Run({"mpc", "-q", "-h", "127.0.0.1", "-p", "6697", "status"}); ++t)
        usleep(50000);
    Run(update); // the database of the whole tree
    for (const bool cold : {false, true}) {
        std::vector<double> times;
        for (int r = 0; r < rounds; ++r) {
            if (cold && !DropPageCache())
                break;
            const auto a = Clock::now();
            Run(update);
            times.push_back(Seconds(a, Clock::now()));
        }
        if (!times.empty())
            std::printf("music daemon's update of the unchanged tree (mpc --wait update, %s cache): median %.3f s of "
                        "%zu rounds\n",
                        cold ? "cold" : "warm", Median(times), times.size());
    }
    Run({"mpd", "--kill", conf.string()});
}

} // namespace

int main(int argc, char** argv)
{
    const int files = argc > 1 ? std::atoi(argv[1]) : 50000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    const int copies = argc > 3 ? std::atoi(argv[3]) : 1;
    const std::string one = ReadFile(std::string(ZARLO_TEST_DATA) + "/media/m1-l3-cbr128-js.mp3");
    std::string base;
    for (int i = 0; i < copies; ++i)
        base += one;
    const std::string root = fs::temp_directory_path().string() + "/zarlo-walk-bench";
    fs::remove_all(root);
    std::vector<std::string> paths;
    for (int i = 0; i < files; ++i) {
        const std::string folder = root + "/music/artist " + std::to_string(i / 500) + "/album " + std::to_string(i / 50);
        if (i % 50 == 0)
            fs::create_directories(folder);
        paths.push_back(folder + "/" + std::to_string(i % 50) + " song.mp3");
        WriteSong(base, paths.back(), static_cast<uint32_t>(i + 1));
    }
    std::printf("tree: %d files of %zu bytes in %d folders\n", files, base.size(), files / 50);

    // The import with the file facts (size, time, audio identity) read on
    // the import's open file, with them read by a second open afterwards
    // (ReadFileFacts, as a walk does for a file it finds changed), and
    // without them; from a cold cache (as root; every page dropped before
    // each pass) and from a warm one; each pass over the same files.
    {
        const size_t n = std::min<size_t>(paths.size(), 2000);
        TTagOptions without;
        without.FileFacts = false;
        const auto importWith = [&](size_t i) { (void)SongFromFile(paths[i], TFolderPath{}); };
        const auto importThenFacts = [&](size_t i) {
            TSong s = SongFromFile(paths[i], TFolderPath{}, without).Song;
            ReadFileFacts(s);
        };
        const auto importWithout = [&](size_t i) { (void)SongFromFile(paths[i], TFolderPath{}, without); };
        const std::function<void(size_t)> ways[3] = {importWith, importThenFacts, importWithout};
        for (const bool cold : {true, false}) {
            double us[3] = {0, 0, 0};
            if (!cold) // every byte any pass reads is in the cache
                for (size_t i = 0; i < n; ++i)
                    importWith(i);
            for (int pass = 0; pass < 3 * rounds; ++pass) {
                if (cold && !DropPageCache())
                    break;
                const auto a = Clock::now();
                for (size_t i = 0; i < n; ++i)
                    ways[pass % 3](i);
                us[pass % 3] += Seconds(a, Clock::now()) * 1e6 / n / rounds;
            }
            if (us[2] > 0)
                std::printf("import per file (%s cache, one thread, %zu files, mean of %d): %.1f us without the file "
                            "facts; %.1f us with them on the import's open file (+%.1f %%); %.1f us with them read "
                            "by a second open (+%.1f %%)\n",
                            cold ? "cold" : "warm", n, rounds, us[2], us[0], 100 * (us[0] - us[2]) / us[2], us[1],
                            100 * (us[1] - us[2]) / us[2]);
        }
    }
    // The library of the whole tree, as Add folder makes it (one thread).
    TLibrary lib;
    auto t0 = Clock::now();
    for (const std::string& p : paths) {
        const TSong s = SongFromFile(p, TFolderPath{}).Song;
        lib.IsEmpty() ? lib.Update(0, s) : void(lib.Add(s));
    }
    std::printf("library of the tree imported in %.2f s (one thread)\n", Seconds(t0, Clock::now()));

    // The walk of the unchanged tree.
    const TMissingSongs none;
    auto s0 = Clock::now();
    const std::vector<TKnownFile> known = KnownFilesOf(lib, none);
    auto s1 = Clock::now();
    const TLibraryWalk walk{{root + "/music"}, {}, {}, {}, true};
    for (const bool cold : {false, true}) {
        std::vector<double> times;
        for (int r = 0; r < rounds; ++r) {
            if (cold && !DropPageCache())
                break;
            const auto a = Clock::now();
            const TDiskChanges c = CheckLibraryFiles(known, walk);
            times.push_back(Seconds(a, Clock::now()));
            if (!c.Empty())
                std::printf("  (unexpected: %zu changes)\n", c.Count());
        }
        if (!times.empty())
            std::printf("walk of the unchanged tree (%s cache): median %.3f s of %zu rounds\n", cold ? "cold" : "warm",
                        Median(times), times.size());
        else
            std::printf("walk (cold cache): needs root to drop the page cache\n");
    }
    std::printf("user-interface thread: snapshot before a walk %.2f ms\n", Ms(s0, s1));
    {
        const fs::path work = root + "/daemon";
        fs::create_directories(work);
        MusicDaemonUpdates(work, root + "/music", rounds);
    }

    // A burst of 1,000 new files: the batches applied and the view rebuilt.
    const std::string burst = root + "/music/burst";
    fs::create_directories(burst);
    for (int i = 0; i < 1000; ++i)
        WriteSong(base, burst + "/" + std::to_string(i) + ".mp3", static_cast<uint32_t>(files + 1 + i));
    TDiskChanges c = CheckLibraryFiles(KnownFilesOf(lib, none), walk);
    TMissingSongs missing;
    double worstBatch = 0, worstView = 0;
    TFolderPath top;
    TViewRows view;
    for (size_t from = 0; from < c.Count(); from += 200) {
        const auto a = Clock::now();
        ApplyDiskChanges(lib, missing, c, from, 200);
        const auto b = Clock::now();
        BuildView(lib, top, view);
        const auto d = Clock::now();
        worstBatch = std::max(worstBatch, Ms(a, b));
        worstView = std::max(worstView, Ms(b, d));
    }
    std::printf("burst of %zu new files: longest batch of 200 applied %.2f ms, view rebuilt %.2f ms\n", c.Added.size(),
                worstBatch, worstView);

    // A new file found: the watch tells of it once it is complete, then a walk.
    std::atomic<bool> told{false};
    TFolderWatch watch({root + "/music"}, {[&] { told = true; }, {}});
    std::vector<double> found;
    for (int i = 0; i < 20; ++i) {
        told = false;
        const std::string p = root + "/music/artist 0/album 0/new " + std::to_string(i) + ".mp3";
        WriteSong(base, p, static_cast<uint32_t>(files + 5000 + i));
        const auto a = Clock::now();
        while (!told)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const TDiskChanges n = CheckLibraryFiles(KnownFilesOf(lib, missing), walk);
        ApplyDiskChanges(lib, missing, n, 0, n.Count());
        found.push_back(Seconds(a, Clock::now()));
    }
    std::printf("new file found and in the library: median %.3f s of 20 (watch settle %lld ms)\n", Median(found),
                static_cast<long long>(TFolderWatch::Settle.count()));
    fs::remove_all(root);
}
