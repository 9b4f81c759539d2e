// Prints figures for importing real MP3 files into a large library:
//  1. 2,000 files into a library of 50,000 entries with one view rebuild at
//     the end, next to reading the same files' tags and analysing them alone
//     in the same run, and the heap the import added next to the size of the
//     new rows;
//  2. 1,000 files with one view rebuild at the end next to a rebuild after
//     every file (the result is the same; the bench checks that too).
// The files are copies of the real fixtures in a private folder under /tmp,
// removed at the end.
// Usage: import_bench [rounds (default 5)]
#include "bench/media/BenchTimes.h"
#include "media/Import.h"
#include "media/MpegAnalysis.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <string>
#include <vector>

using namespace zarlo;
using namespace zarlo::bench;
namespace fs = std::filesystem;

namespace {

// A library of n entries spread over 20 x 10 x 5 folders.
TLibrary LargeLibrary(int n)
{
    TTextTable t(LibraryFieldCount, n);
    for (int i = 0; i < n; ++i) {
        auto row = t.Row(i);
        row[lcTitle] = "Song number " + std::to_string(i);
        row[lcAuthor] = "Artist " + std::to_string(i % 997);
        row[lcInfo] = "3:25";
        row[lcMark] = i % 7 == 0 ? MarkSelected : MarkNotSelected;
        row[lcPath] =
            "/home/user/Music/collection/folder" + std::to_string(i % 200) + "/track" + std::to_string(i) + ".mp3";
        row[lcFolder1] = "Genre " + std::to_string(i % 20);
        row[lcFolder2] = "Album " + std::to_string(i % 10);
        row[lcFolder3] = i % 3 == 0 ? "" : "Disc " + std::to_string(i % 5);
    }
    return TLibrary(std::move(t));
}

// Heap bytes one row holds: the row's vector and every text longer than
// the string's own small buffer.
size_t RowBytes(const std::vector<std::string>& row)
{
    size_t n = sizeof(row) + row.capacity() * sizeof(std::string);
    for (const std::string& s : row)
        if (s.capacity() > 15)
            n += s.capacity() + 1;
    return n;
}

size_t HeapInUse() { return mallinfo2().uordblks; }

bool SameTables(const TTextTable& a, const TTextTable& b)
{
    if (a.RowCount() != b.RowCount())
        return false;
    for (int r = 0; r < a.RowCount(); ++r)
        if (a.Row(r) != b.Row(r))
            return false;
    return true;
}

// The same kinds and texts in each row, each song row at the same entry.
bool SameViews(const TLibrary& libA, const TViewRows& a, const TLibrary& libB, const TViewRows& b)
{
    if (a.RowCount() != b.RowCount())
        return false;
    for (int r = 0; r < a.RowCount(); ++r) {
        if (a.Kind(r) != b.Kind(r) || ViewLibraryRow(libA, a, r) != ViewLibraryRow(libB, b, r))
            return false;
        for (int c = 0; c < ViewTextCount; ++c)
            if (a.Cell(c, r) != b.Cell(c, r))
                return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const fs::path data = fs::path(ZARLO_TEST_DATA) / "media";
    std::vector<fs::path> fixtures;
    for (const auto& e : fs::directory_iterator(data))
        if (e.path().extension() == ".mp3")
            fixtures.push_back(e.path());
    std::sort(fixtures.begin(), fixtures.end());

    std::string tmpl = (fs::temp_directory_path() / "zarlo-import-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        return 1;
    const fs::path dir = tmpl;
    std::vector<std::string> files;
    for (int i = 0; i < 2000; ++i) {
        const fs::path to = dir / ("song" + std::to_string(i) + ".mp3");
        fs::copy_file(fixtures[static_cast<size_t>(i) % fixtures.size()], to);
        files.push_back(to.string());
    }
    const TLibrary large = LargeLibrary(50000);
    TFolderPath top;

    // Tag and analysis alone (the floor of an import), warm caches.
    TID3v1Tag mp3;
    auto tagsAlone = [&](size_t n) {
        size_t sum = 0;
        for (size_t i = 0; i < n; ++i) {
            mp3.Read(files[i]);
            TMPEGData d;
            AnalyzeMPEGFile(d, files[i]);
            sum += d.Duration + mp3.Title().size();
        }
        return sum;
    };
    tagsAlone(files.size());

    std::printf("Import of %zu real MP3 files (copies of %zu fixtures), median of %d rounds\n", files.size(),
                fixtures.size(), rounds);
    std::vector<double> alone, imported;
    size_t heapGrowth = 0, rowBytes = 0;
    for (int round = 0; round < rounds; ++round) {
        auto t0 = Clock::now();
        volatile size_t sink = tagsAlone(files.size());
        (void)sink;
        alone.push_back(Seconds(t0, Clock::now()));

        TLibrary lib = large;
        TViewRows view;
        TEntryPage page;
        const size_t heapBefore = HeapInUse();
        t0 = Clock::now();
        ImportFiles(page, lib, files, top);
        BuildView(lib, top, view);
        imported.push_back(Seconds(t0, Clock::now()));
        heapGrowth = HeapInUse() - heapBefore;
        rowBytes = 0;
        for (int r = 50000; r < lib.Count(); ++r)
            rowBytes += RowBytes(lib.Texts().Row(r));
    }
    const double a = Median(alone), b = Median(imported);
    std::printf("  tags + analysis alone:                 %8.2f ms\n", a * 1e3);
    std::printf("  import into 50,000 entries + 1 rebuild: %8.2f ms  (%.2f x the tags alone)\n", b * 1e3, b / a);
    std::printf(
        "  heap added by the import: %zu bytes; the %zu new rows: %zu bytes of cells and texts + %zu bytes of "
        "their slots in the row list\n",
        heapGrowth, files.size(), rowBytes, files.size() * sizeof(std::vector<std::string>));

    // One rebuild at the end against a rebuild after every file.
    const std::vector<std::string> thousand(files.begin(), files.begin() + 1000);
    std::vector<double> once, each;
    bool same = true;
    for (int round = 0; round < rounds; ++round) {
        TLibrary libOnce = large;
        TViewRows viewOnce;
        TEntryPage pageOnce;
        auto t0 = Clock::now();
        ImportFiles(pageOnce, libOnce, thousand, top);
        BuildView(libOnce, top, viewOnce);
        once.push_back(Seconds(t0, Clock::now()));

        TLibrary libEach = large;
        TViewRows viewEach;
        TEntryPage pageEach;
        TFolderPath path;
        t0 = Clock::now();
        for (const std::string& f : thousand) {
            FillEntryFromFile(pageEach, mp3, f, path);
            CommitEntryPage(pageEach, libEach, path);
            BuildView(libEach, path, viewEach);
        }
        each.push_back(Seconds(t0, Clock::now()));
        same = same && SameTables(libOnce.Texts(), libEach.Texts()) && SameViews(libOnce, viewOnce, libEach, viewEach);
    }
    std::printf("1,000 files into 50,000 entries, median of %d rounds\n", rounds);
    std::printf("  one view rebuild at the end:  %8.2f ms\n", Median(once) * 1e3);
    std::printf("  a view rebuild per file:      %8.2f ms  (%.1f x)\n", Median(each) * 1e3,
                Median(each) / Median(once));
    std::printf("  same library and view: %s\n", same ? "yes" : "NO");

    fs::remove_all(dir);
    return same ? 0 : 1;
}
