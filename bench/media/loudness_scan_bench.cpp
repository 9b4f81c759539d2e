// The user-interface thread's part of the background measuring at 1,048,576
// songs (10 songs an album): the pass that finds the albums to measure, with
// every song measured (what each library change costs) and with one album
// new; and keeping a batch of 32 results. Median of 5 rounds, milliseconds.
//   build/bench/loudness_scan_bench [songs]
#include "media/LoudnessScan.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace zarlo;
using Clock = std::chrono::steady_clock;

namespace {

template <class F>
double MedianMs(F f)
{
    std::vector<double> ms;
    for (int i = 0; i < 5; ++i) {
        const auto a = Clock::now();
        f();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - a).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[2];
}

} // namespace

int main(int argc, char** argv)
{
    const int songs = argc > 1 ? std::atoi(argv[1]) : 1 << 20;
    TLibrary lib;
    for (int i = 0; i < songs; ++i) {
        TSong s;
        s.Title = "Song " + std::to_string(i);
        s.Author = "Artist " + std::to_string(i / 100);
        s.Album = "Album " + std::to_string(i / 10);
        s.Path = "/music/Artist " + std::to_string(i / 100) + "/Album " + std::to_string(i / 10) + "/" +
                 std::to_string(i % 10) + ".mp3";
        s.Codec = "MPEG-1 Layer 3";
        s.LengthMs = 200000;
        s.GainTrack = -6.5;
        s.GainAlbum = -6;
        if (i == 0)
            lib.Update(0, s);
        else
            lib.Add(s);
    }
    const auto same = [](const std::string& p) { return p; };
    size_t found = 0;
    const double none = MedianMs([&] { found = AlbumsToMeasure(lib, same).size(); });
    std::printf("%d songs, all measured: the pass takes %.1f ms (%zu albums)\n", songs, none, found);
    TSong s = lib.SongAt(songs / 2);
    s.GainTrack = s.GainAlbum = 0;
    lib.UpdateFacts(songs / 2, s);
    const double one = MedianMs([&] { found = AlbumsToMeasure(lib, same).size(); });
    std::printf("one song new: %.1f ms (%zu album)\n", one, found);
    return 0;
}
