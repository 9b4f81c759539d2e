// Prints figures for a folder import of a tree of mixed formats against the
// same tree of MP3 files alone: 25 artists x 8 albums x 50 songs = 10,000
// files by default, each a copy of one 8-second sound encoded by each
// format's encoder (lame, flac, oggenc, opusenc, ffmpeg's AAC, wavpack),
// the mixed tree cycling through the formats. The walk and the import on
// the reading threads are timed from a cold page cache (every cached page
// dropped before each round; needs root) and from a warm one, per file.
// Where mpd and mpc are installed, the music daemon's database update of
// the mixed tree from an empty database is timed beside it.
// Usage: mixed_import_bench [rounds (default 3)] [songs per album (default 50)]
#include "bench/media/BenchTimes.h"
#include "decoder/RunProgram.h"
#include "library/LibraryFile.h"
#include "media/FolderImport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace zarlo;
using namespace zarlo::bench;
namespace fs = std::filesystem;

namespace {

bool Run(const std::vector<std::string>& args) { return dectest::RunProgram(args) == 0; }

std::string Bytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct TKind {
    const char* Ext;
    std::vector<std::string> Encode; // IN and OUT stand for the files
    std::string Bytes;
};

// The tree: artists x albums folders of songs files, the kinds in turn.
size_t MakeTree(const fs::path& root, const std::vector<const TKind*>& kinds, int songs)
{
    size_t n = 0;
    for (int a = 1; a <= 25; ++a)
        for (int b = 1; b <= 8; ++b) {
            const fs::path folder = root / ("Artist " + std::to_string(a)) / ("Album " + std::to_string(b));
            fs::create_directories(folder);
            for (int s = 1; s <= songs; ++s, ++n) {
                const TKind& k = *kinds[n % kinds.size()];
                std::ofstream(folder / (std::to_string(s) + " song." + k.Ext), std::ios::binary) << k.Bytes;
            }
        }
    return n;
}

// Seconds of the walk and import of the tree.
double ImportTree(const fs::path& root, const TSongFileTypes& types, size_t& added)
{
    const auto t0 = Clock::now();
    const TFolderScan scan = ScanSongFolder(root.string(), types);
    TLibrary lib;
    TEntryPage page;
    added = ImportFilesOnPool(page, lib, scan.Files, TFolderPath{}, {}, FolderImportThreads).Added;
    return Seconds(t0, Clock::now());
}

// The music daemon's update of the tree into an empty database: from its
// start (which begins the scan of an empty database) until `mpc --wait
// update` returns.
void MusicDaemonUpdate(const fs::path& work, const fs::path& tree, int rounds, bool cold)
{
    const fs::path conf = work / "mpd.conf", db = work / "mpd.db";
    {
        std::ofstream out(conf);
        out << "music_directory \"" << tree.string() << "\"\ndb_file \"" << db.string() << "\"\n"
            << "pid_file \"" << (work / "mpd.pid").string() << "\"\nlog_file \"" << (work / "mpd.log").string()
            << "\"\nbind_to_address \"127.0.0.1\"\nport \"6690\"\nauto_update \"no\"\n"
            << "audio_output {\n  type \"null\"\n  name \"null\"\n}\n";
    }
    const std::vector<std::string> mpc = {"mpc", "-q", "-h", "127.0.0.1", "-p", "6690", "--wait", "update"};
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        fs::remove(db);
        if (!Run({"mpd", conf.string()})) {
            std::printf("(mpd and mpc are not installed or mpd did not start: no comparison with the music daemon)\n");
            return;
        }
        Run({"mpd", "--kill", conf.string()}); // it was there: the update is timed from its start
        fs::remove(db);
        if (cold)
            DropPageCache();
        const auto t0 = Clock::now();
        Run({"mpd", conf.string()});
        for (int t = 0; t < 100 && !Run({"mpc", "-q", "-h", "127.0.0.1", "-p", "6690", "status"}); ++t)
            usleep(50000);
        Run(mpc);
        times.push_back(Seconds(t0, Clock::now()));
        Run({"mpd", "--kill", conf.string()});
    }
    std::printf(
        "music daemon, %s page cache, start and update of an empty database (mpc --wait update), median "
        "of %d: %.3f s\n",
        cold ? "cold" : "warm", rounds, Median(times));
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int songs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 50;
    const fs::path work = fs::temp_directory_path() / ("zarlo-mixed-bench-" + std::to_string(getpid()));
    fs::create_directories(work);
    const std::string wav = (work / "sound.wav").string();
    if (!Run({"sox", "-n", "-r", "44100", "-b", "16", "-c", "2", wav, "synth", "8", "sine", "440", "sine", "659.25",
              "vol", "0.3"})) {
        std::printf("skipped: sox is needed to make the sound\n");
        return 0;
    }
    std::vector<TKind> kinds = {
        {"mp3", {"lame", "--quiet", "-b", "128", "IN", "OUT"}, {}},
        {"flac", {"flac", "-s", "-f", "-o", "OUT", "IN"}, {}},
        {"ogg", {"oggenc", "-Q", "-o", "OUT", "IN"}, {}},
        {"opus", {"opusenc", "--quiet", "IN", "OUT"}, {}},
        {"m4a", {"ffmpeg", "-v", "quiet", "-y", "-i", "IN", "-c:a", "aac", "OUT"}, {}},
        {"wv", {"wavpack", "-q", "-y", "IN", "-o", "OUT"}, {}},
    };
    std::vector<const TKind*> mixed, mp3;
    std::string patterns;
    for (TKind& k : kinds) {
        const fs::path out = work / (std::string("sound.") + k.Ext);
        for (std::string& a : k.Encode)
            a = a == "IN" ? wav : a == "OUT" ? out.string() : a;
        if (!Run(k.Encode)) {
            std::printf("(%s left out: its encoder failed or is not installed)\n", k.Ext);
            continue;
        }
        k.Bytes = Bytes(out);
        mixed.push_back(&k);
        patterns += std::string(patterns.empty() ? "" : ";") + "*." + k.Ext;
    }
    if (mixed.empty() || mixed.front()->Ext != std::string("mp3")) {
        std::printf("skipped: lame is needed for the MP3 tree\n");
        return 0;
    }
    mp3.push_back(mixed.front());
    const TSongFileTypes types = TSongFileTypes::FromPatterns(patterns);
    const size_t files = MakeTree(work / "mp3", mp3, songs);
    MakeTree(work / "mixed", mixed, songs);
    std::printf("trees: %zu files each, MP3 alone and %zu kinds in turn (%s)\n", files, mixed.size(), patterns.c_str());
    const bool cold = DropPageCache();
    if (!cold)
        std::printf("(no right to drop the page cache: the cold rounds are left out)\n");
    for (const bool dropped : {true, false}) {
        if (dropped && !cold)
            continue;
        double perFile[2] = {};
        for (int t = 0; t < 2; ++t) {
            const fs::path tree = work / (t == 0 ? "mp3" : "mixed");
            std::vector<double> times;
            size_t added = 0;
            if (!dropped)
                ImportTree(tree, types, added); // the cache filled
            for (int i = 0; i < rounds; ++i) {
                if (dropped)
                    DropPageCache();
                times.push_back(ImportTree(tree, types, added));
            }
            perFile[t] = Median(times) / double(files) * 1e6;
            std::printf("%s page cache, %-5s tree: walk + import %.3f s (median of %d), %zu added, %.0f us a file\n",
                        dropped ? "cold" : "warm", t == 0 ? "MP3" : "mixed", Median(times), rounds, added, perFile[t]);
        }
        std::printf("%s page cache: a mixed file takes %.2fx the time of an MP3 file\n", dropped ? "cold" : "warm",
                    perFile[1] / perFile[0]);
    }
    MusicDaemonUpdate(work, work / "mixed", rounds, cold);
    if (cold)
        MusicDaemonUpdate(work, work / "mixed", rounds, false);
    fs::remove_all(work);
    return 0;
}
