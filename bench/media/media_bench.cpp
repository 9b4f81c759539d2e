// Prints figures for the media layer:
//  1. the frame search over 100 MB without any 0xFF byte and over 100 MB of
//     FF E0 repeated, next to the time of reading the same file;
//  2. ID3v1 tag + analysis over a corpus of real MP3 files, next to the floor
//     (open, read the last 128 bytes and the first 64 KiB, close) and next
//     to TagLib reading tag and audio properties of the same files.
// Files go to a private folder under /tmp and are removed at the end.
// Usage: media_bench [corpus-size (default 1000)] [rounds (default 5)]
#include "media/ID3v1Tag.h"
#include "media/MpegAnalysis.h"

#ifdef ZARLO_HAVE_TAGLIB
#include <taglib/mpegfile.h>
#include <taglib/tag.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Times the reading and analysing of MP3 files against cheaper or rival ways of doing the same
// work. Two benchmarks share one private folder: the first writes large synthetic patterns and
// compares the analysis with a plain read, the second encodes a small set of songs, multiplies
// them into a corpus and compares whole passes over it. Inputs are read once before the clock
// starts, so the figures show processing from the page cache. Each pass is timed once per round
// and reported as a median, which needs at least one round.
extern char** environ;

using namespace zarlo;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Median of the rounds of one measured pass, in seconds.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // With an even number of rounds this is the upper of the two middle values: 4 rounds give
    // v[2], the third smallest. An empty vector has no element to return, so callers must have
    // timed at least one round.
    return v[v.size() / 2];
}

// Runs a program with an argument list (no shell); fails loudly.
void Run(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    // The pointers borrow the strings in args, which outlive the spawn call; the cast only meets
    // the char* signature.
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    // The program is looked up in PATH and inherits this process's environment. Failure comes back
    // as a nonzero return value.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status, so WIFEXITED is tested first and such an end
    // counts as failure too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0]);
        std::exit(1);
    }
}

// The callback gets the offset in the whole file, not in the block, so a pattern runs on unbroken
// across the 1 MiB blocks. For 100,000,000 bytes that is 95 full blocks and a last one of 385,280
// bytes.
void WritePattern(const std::string& path, size_t size, const std::function<unsigned char(size_t)>& byte)
{
    std::vector<unsigned char> block(1 << 20);
    FILE* f = std::fopen(path.c_str(), "wb");
    for (size_t done = 0; done < size;) {
        size_t n = std::min(block.size(), size - done);
        for (size_t i = 0; i < n; ++i)
            block[i] = byte(done + i);
        std::fwrite(block.data(), 1, n, f);
        done += n;
    }
    std::fclose(f);
}

// Reads the whole file in 1 MiB blocks: the time a search cannot beat.
size_t ReadFile(const std::string& path)
{
    // Static, so the buffer is allocated and its pages touched in the untimed first call and not
    // in a measured round.
    static std::vector<char> buf(1 << 20);
    int fd = open(path.c_str(), O_RDONLY);
    size_t total = 0;
    ssize_t n;
    while ((n = read(fd, buf.data(), buf.size())) > 0)
        total += static_cast<size_t>(n);
    close(fd);
    return total;
}

void SearchBench(const std::string& dir, int rounds)
{
    const size_t size = 100u * 1000 * 1000;
    // The first pattern takes i % 255, which runs from 0 to 254 and so never yields 0xFF. The
    // second puts FF at even offsets and E0 at odd ones; together they set the 11 bits of an MPEG
    // frame sync, so a possible frame start turns up every two bytes.
    struct Case {
        const char* name;
        std::function<unsigned char(size_t)> byte;
    } cases[] = {
        {"100 MB without 0xFF", [](size_t i) { return static_cast<unsigned char>(i % 255); }},
        {"100 MB of FF E0 repeated", [](size_t i) { return static_cast<unsigned char>(i % 2 ? 0xE0 : 0xFF); }},
    };
    std::printf("Frame search (file in the page cache, median of %d rounds)\n", rounds);
    for (const Case& c : cases) {
        std::string path = dir + "/search.bin";
        WritePattern(path, size, c.byte);
        ReadFile(path); // into the page cache
        std::vector<double> readT, searchT;
        int result = 0;
        for (int r = 0; r < rounds; ++r) {
            auto t0 = Clock::now();
            volatile size_t got = ReadFile(path);
            (void)got;
            // One reading of the clock both ends the plain read and starts the analysis.
            auto t1 = Clock::now();
            TMPEGData d;
            result = AnalyzeMPEGFile(d, path);
            auto t2 = Clock::now();
            readT.push_back(Seconds(t0, t1));
            searchT.push_back(Seconds(t1, t2));
        }
        double rt = Median(readT), st = Median(searchT);
        std::printf("  %-26s read %7.2f ms (%5.2f GB/s)  analysis %7.2f ms (%5.2f GB/s)  ratio %.2f  result %d\n",
                    c.name, rt * 1e3, size / rt / 1e9, st * 1e3, size / st / 1e9, st / rt, result);
        std::filesystem::remove(path);
    }
}

// Real files: a few lame encodes of different kinds, then copies of them
// with their own ID3v1 tags (and some ID3v2 tags from lame), to reach the
// corpus size.
std::vector<std::string> MakeCorpus(const std::string& dir, int count)
{
    std::string wav = dir + "/tone.wav";
    Run({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "6", "sine", "440", "sine", "554", "vol",
         "0.5"});
    // The kinds vary constant and variable bit rate, mono, sample rate and ID3v2 tags, so the
    // analysis meets different headers and not one repeated case.
    const std::vector<std::vector<std::string>> kinds = {
        {"-b", "128"},
        {"-b", "192", "--add-id3v2", "--id3v2-utf16", "--tt", "Grüße", "--ta", "Künstler"},
        {"-V", "2"},
        {"-V", "5", "-m", "m"},
        {"-b", "64", "--resample", "22.05"},
        {"-V", "4", "--add-id3v2", "--tt", "Latin title", "--tl", "Album"},
        {"-b", "32", "--resample", "11.025", "-m", "m"},
        {"-b", "320"},
    };
    // Each kind is encoded once and kept in memory, so a corpus of 1,000 files still costs only
    // eight lame runs.
    std::vector<std::vector<unsigned char>> bases;
    for (size_t k = 0; k < kinds.size(); ++k) {
        std::string out = dir + "/base" + std::to_string(k) + ".mp3";
        std::vector<std::string> args = {"lame", "--quiet"};
        args.insert(args.end(), kinds[k].begin(), kinds[k].end());
        args.push_back(wav);
        args.push_back(out);
        Run(args);
        FILE* f = std::fopen(out.c_str(), "rb");
        std::vector<unsigned char> bytes;
        int ch;
        // ch is an int so that a 0xFF byte, read as 255, stays distinct from EOF.
        while ((ch = std::fgetc(f)) != EOF)
            bytes.push_back(static_cast<unsigned char>(ch));
        std::fclose(f);
        bases.push_back(std::move(bytes));
        std::filesystem::remove(out);
    }
    std::filesystem::remove(wav);
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i) {
        // A copy, because the tag is appended to it. Kinds repeat every 8 files and the tag choice
        // every 3, so 24 files cover each kind both with and without an ID3v1 tag.
        std::vector<unsigned char> bytes = bases[static_cast<size_t>(i) % bases.size()];
        if (i % 3 != 0) { // two of three files carry an ID3v1 tag
            // Bytes not set below stay zero, which leaves album and comment empty. Title and
            // artist are 30-byte fields at 3 and 33; snprintf writes at most 29 characters and a
            // terminator, so neither spills into the next.
            unsigned char tag[128] = {'T', 'A', 'G'};
            std::snprintf(reinterpret_cast<char*>(tag + 3), 30, "Song number %d", i);
            std::snprintf(reinterpret_cast<char*>(tag + 33), 30, "Artist %d", i % 37);
            // The year field is exactly four bytes, so it is copied without a terminator.
            std::memcpy(tag + 93, "2024", 4);
            tag[127] = static_cast<unsigned char>(i % 120);
            bytes.insert(bytes.end(), tag, tag + 128);
        }
        std::string path = dir + "/song" + std::to_string(i) + ".mp3";
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        files.push_back(path);
    }
    return files;
}

void CorpusBench(const std::string& dir, int count, int rounds)
{
    std::vector<std::string> files = MakeCorpus(dir, count);
    for (const auto& f : files)
        ReadFile(f); // page cache
    // Every pass adds its results here and the sum is printed, so the compiler cannot drop the
    // measured work.
    long sink = 0;

    auto floorPass = [&] {
        static std::vector<char> buf(64 * 1024);
        for (const auto& f : files) {
            int fd = open(f.c_str(), O_RDONLY);
            off_t size = lseek(fd, 0, SEEK_END);
            char tail[128];
            // A file of 5,000 bytes is read from offset 4,872; one of 128 bytes or fewer is read
            // from its start.
            sink += pread(fd, tail, sizeof tail, size > 128 ? size - 128 : 0);
            sink += pread(fd, buf.data(), buf.size(), 0);
            close(fd);
        }
    };
    auto ourPass = [&] {
        // One tag object serves all files of a pass, while the analysis data starts fresh for each
        // file.
        TID3v1Tag info;
        for (const auto& f : files) {
            info.Read(f);
            TMPEGData d;
            sink += AnalyzeMPEGFile(d, f) + d.Duration + info.GenreID() + static_cast<long>(info.Title().size());
        }
    };
#ifdef ZARLO_HAVE_TAGLIB
    auto taglibPass = [&] {
        for (const auto& f : files) {
            // The second argument asks TagLib to read the audio properties as well, to match the
            // analysis in our pass.
            TagLib::MPEG::File file(f.c_str(), true);
            if (TagLib::Tag* t = file.tag())
                sink += static_cast<long>(t->title().size() + t->artist().size() + t->genre().size());
            if (auto* p = file.audioProperties())
                sink += p->lengthInSeconds() + p->bitrate() + p->sampleRate();
        }
    };
#endif
    std::vector<double> floorT, ourT, tagT;
    // The passes take turns within a round, so a slow spell of the machine falls on all of them
    // and not on one alone.
    for (int r = 0; r < rounds; ++r) {
        auto t0 = Clock::now();
        floorPass();
        auto t1 = Clock::now();
        ourPass();
        auto t2 = Clock::now();
        floorT.push_back(Seconds(t0, t1));
        ourT.push_back(Seconds(t1, t2));
#ifdef ZARLO_HAVE_TAGLIB
        auto t3 = Clock::now();
        taglibPass();
        tagT.push_back(Seconds(t3, Clock::now()));
#endif
    }
    const double n = static_cast<double>(files.size());
    // Seconds per pass become microseconds per file: 0.05 s over 1,000 files is 50 us.
    double fl = Median(floorT) / n * 1e6, ours = Median(ourT) / n * 1e6;
    std::printf("Tag + analysis over %zu real MP3 files (page cache, median of %d rounds, per file)\n", files.size(),
                rounds);
    std::printf("  floor (open, last 128 B, first 64 KiB, close) %7.2f us\n", fl);
    std::printf("  TID3v1Tag + AnalyzeMPEGFile                    %7.2f us  (%.2f x floor)\n", ours, ours / fl);
#ifdef ZARLO_HAVE_TAGLIB
    double tl = Median(tagT) / n * 1e6;
    std::printf("  TagLib MPEG::File, tag + audio properties     %7.2f us  (%.2f x ours)\n", tl, tl / ours);
#else
    std::printf("  TagLib: not built in\n");
#endif
    std::printf("  (checksum %ld)\n", sink);
    for (const auto& f : files)
        std::filesystem::remove(f);
}

} // namespace

int main(int argc, char** argv)
{
    // atoi gives 0 for text that is no number, and the clamp lifts that to 1; this keeps the
    // medians and the division by the file count defined.
    int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    // A writable array, because mkdtemp replaces the X characters in place with the name it
    // created.
    char tmpl[] = "/tmp/zarlo-media-bench-XXXXXX";
    if (!mkdtemp(tmpl)) {
        std::perror("mkdtemp");
        return 1;
    }
    std::string dir = tmpl;
    SearchBench(dir, rounds);
    CorpusBench(dir, count, rounds);
    std::filesystem::remove_all(dir);
    return 0;
}
