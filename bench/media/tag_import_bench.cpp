// Tags at import: filling the entry of 1,000 files that carry only an ID3v2
// tag, next to TagLib reading the same tags on its own; and 1,000 files with
// an ID3v1 tag with the ID3v2 reading on and off (off is the import as it was
// before ID3v2 tags were read). Page cache warm, median of the rounds.
#include "media/Import.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include <taglib/mpegfile.h>
#include <taglib/tag.h>

using namespace zarlo;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// A file that cannot be opened gives an empty string, not an error. The empty braces stand for the
// end-of-stream iterator.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Packs a size into four bytes of seven bits each, highest first, with the top bit left clear: 257
// becomes 0, 0, 2, 1. Sizes must stay below 2^28, as higher bits are dropped.
std::string SyncSafe(size_t n)
{
    return {static_cast<char>((n >> 21) & 0x7F), static_cast<char>((n >> 14) & 0x7F),
            static_cast<char>((n >> 7) & 0x7F), static_cast<char>(n & 0x7F)};
}

// The id must be four characters long. The size counts the encoding byte but not the ten-byte
// header, so the text "3" gives size 2 and a frame of 12 bytes.
std::string Frame(const std::string& id, const std::string& text)
{
    const std::string body = std::string(1, '\3') + text; // UTF-8
    return id + SyncSafe(body.size()) + std::string(2, '\0') + body;
}

// A 2.4 tag as taggers write it: a few text frames and some padding.
std::string Tag(int i)
{
    const std::string frames = Frame("TIT2", "Song number " + std::to_string(i)) + Frame("TPE1", "Some Band") +
                               Frame("TALB", "An Album") + Frame("TCON", "(17)") + Frame("TRCK", "3");
    const std::string body = frames + std::string(1024, '\0');
    // The length 6 is needed because the literal holds zero bytes: without it the string would end
    // after the version byte 4. The size written covers frames and padding, not this header.
    return std::string("ID3\4\0\0", 6) + SyncSafe(body.size()) + body;
}

// Times each call of f as a whole and takes the middle of the sorted times, so a single slow round
// does not shift the result. With 9 rounds that is index 4. Needs at least one round.
template <class F>
double MedianSeconds(int rounds, F&& f)
{
    std::vector<double> t;
    for (int r = 0; r < rounds; ++r) {
        const auto a = Clock::now();
        f();
        t.push_back(std::chrono::duration<double>(Clock::now() - a).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int rounds = 9;
    const std::string data = ZARLO_TEST_DATA;
    const std::string stream = ReadFile(data + "/media/m1-l3-cbr128-js.mp3");
    const std::string withV1 = ReadFile(data + "/media/m1-l3-cbr96-js-info-v1.mp3");
    const fs::path dir = fs::temp_directory_path() / ("zarlo-tag-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::vector<std::string> v2Files, v1Files;
    for (int i = 0; i < count; ++i) {
        v2Files.push_back((dir / ("v2-" + std::to_string(i) + ".mp3")).string());
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before anything reads it.
        std::ofstream(v2Files.back(), std::ios::binary) << Tag(i) << stream;
        v1Files.push_back((dir / ("v1-" + std::to_string(i) + ".mp3")).string());
        std::ofstream(v1Files.back(), std::ios::binary) << withV1;
    }

    // Adds up text lengths from both readers so that their work has a visible result and cannot be
    // optimised away.
    size_t sink = 0;
    auto import = [&](const std::vector<std::string>& files, const TTagOptions& options) {
        TEntryPage page;
        TID3v1Tag mp3;
        for (const std::string& f : files) {
            FillEntryFromFile(page, mp3, f, TFolderPath{}, options);
            sink += page.Field[efTitle].size() + page.Field[efFolder1].size();
        }
    };
    auto taglib = [&] {
        for (const std::string& f : v2Files) {
            // The false keeps TagLib from reading the audio properties, so its time covers the
            // tags alone.
            TagLib::MPEG::File file(f.c_str(), false);
            if (TagLib::Tag* t = file.tag())
                sink += t->title().size() + t->artist().size() + t->genre().size();
        }
    };
    import(v2Files, {}); // warm the page cache
    import(v1Files, {});
    taglib();

    const double ours = MedianSeconds(rounds, [&] { import(v2Files, {}); });
    const double theirs = MedianSeconds(rounds, taglib);
    const double v1On = MedianSeconds(rounds, [&] { import(v1Files, {}); });
    const double v1Off = MedianSeconds(rounds, [&] { import(v1Files, {false, ""}); });
    // The limits in the texts below are only printed; the exit status does not depend on them.
    std::printf("Tags at import, %d files, median of %d rounds (per file)\n", count, rounds);
    std::printf("  ID3v2 only: import (tag + analysis)       %7.2f us\n", ours / count * 1e6);
    std::printf("  ID3v2 only: TagLib reading the tags alone %7.2f us   import / TagLib %.2f (at most 1.3)\n",
                theirs / count * 1e6, ours / theirs);
    std::printf("  ID3v1 tag: import, ID3v2 reading on       %7.2f us\n", v1On / count * 1e6);
    std::printf("  ID3v1 tag: import, ID3v2 reading off      %7.2f us   on / off %.3f (within 1.05)\n",
                v1Off / count * 1e6, v1On / v1Off);
    fs::remove_all(dir);
    // The exit status is 1 when no reader found any text.
    return sink == 0;
}
