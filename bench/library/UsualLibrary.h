// The library the benchmarks of large libraries share: n entries with texts
// of usual lengths: titles, artists and albums as folders (1,000 artists,
// 3,000 albums, a disc folder under one entry in four), durations, every
// third entry selected, and paths of about 80 bytes.
#pragma once

#include "common/TextTable.h"
#include "library/Library.h"
#include "library/LibraryFile.h"

#include <string>

namespace zarlo::bench {

inline TLibrary MakeUsualLibrary(int n)
{
    TTextTable t(LibraryFieldCount, n);
    for (int i = 0; i < n; ++i) {
        const std::string a = "Artist " + std::to_string(i % 1000);
        const std::string b = "Album " + std::to_string(i % 3000);
        auto row = t.Row(i);
        row[lcTitle] = "Song title number " + std::to_string(i);
        row[lcAuthor] = a;
        row[lcInfo] = std::to_string(i % 7) + ":" + std::to_string(10 + i % 50);
        row[lcMark] = i % 3 ? "n" : "y";
        row[lcPath] = "/home/listener/Music/" + a + "/" + b + "/" + std::to_string(i % 20) + " - Song title number " +
                      std::to_string(i) + ".mp3";
        row[lcFolder1] = a;
        row[lcFolder2] = b;
        if (i % 4 == 0)
            row[lcFolder3] = "Disc " + std::to_string(i % 2);
    }
    // Each cell written above left its row's previous record behind; the
    // table is made compact as a library read from its file is.
    t.CompactIfWasteful();
    return TLibrary(std::move(t));
}

} // namespace zarlo::bench
