// Speed of the library database (.zdb) next to the library file (.zlb), in
// the same run:
//   65,536 entries: save and load of each kind, and the ratios .zdb / .zlb;
//   1,048,576 entries: .zdb save and load, and .zlb save and load beside them;
//   1,048,576 entries: a save after one entry changed (the save writes the
//     whole database; the figure shows what a small edit costs).
// Each figure is the median of several rounds, in milliseconds. Files go to
// $ZARLO_BENCH_DIR, else the system's temporary folder.
#include "common/FileReader.h"
#include "common/FileError.h"
#include "common/Paths.h"
#include "common/AtomicFile.h"
#include "library/LibraryFile.h"
#include "library/FolderView.h"
#include "library/LibraryDatabase.h"
#include "bench/library/UsualLibrary.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace zarlo;

namespace {

using bench::MakeUsualLibrary;

// Processor time (user + system) of this process so far, in milliseconds.
double CpuMs()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

// Median wall time of rounds runs of fn, in milliseconds. The machine may be
// shared: the median processor time of the same runs goes to cpu, so that
// figures taken under load can still be compared.
double MedianMs(int rounds, const std::function<void()>& fn, double* cpu = nullptr)
{
    std::vector<double> ms, cpuMs;
    for (int i = 0; i < rounds; ++i) {
        const double c0 = CpuMs();
        const auto t0 = std::chrono::steady_clock::now();
        fn();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        cpuMs.push_back(CpuMs() - c0);
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpuMs.begin(), cpuMs.end());
    if (cpu)
        *cpu = cpuMs[cpuMs.size() / 2];
    return ms[ms.size() / 2];
}

} // namespace

int main()
{
    const char* d = std::getenv("ZARLO_BENCH_DIR");
    const std::string dir = std::string(d && *d ? d : std::filesystem::temp_directory_path().string()) +
                            "/zarlo-db-bench-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    const std::string zlb = dir + "/lib.zlb", zdb = dir + "/lib.zdb";

    {
        const TLibrary lib = MakeUsualLibrary(65536);
        TLibrary back;
        double c[4];
        const double zlbSave = MedianMs(
            9, [&] { SaveLibrary(lib, zlb); }, &c[0]);
        const double zdbSave = MedianMs(
            9, [&] { SaveLibraryDatabase(lib, zdb); }, &c[1]);
        const double zlbLoad = MedianMs(
            9, [&] { LoadLibrary(back, zlb); }, &c[2]);
        const double zdbLoad = MedianMs(
            9, [&] { LoadLibraryDatabase(back, zdb); }, &c[3]);
        std::printf("65,536 entries     .zlb: save %8.1f ms (cpu %7.1f)  load %8.1f ms (cpu %7.1f)  file %6.1f MB\n",
                    zlbSave, c[0], zlbLoad, c[2], static_cast<double>(std::filesystem::file_size(zlb)) / 1e6);
        std::printf("65,536 entries     .zdb: save %8.1f ms (cpu %7.1f)  load %8.1f ms (cpu %7.1f)  file %6.1f MB\n",
                    zdbSave, c[1], zdbLoad, c[3], static_cast<double>(std::filesystem::file_size(zdb)) / 1e6);
        std::printf("ratio .zdb / .zlb:       save %8.2f (cpu %7.2f)     load %8.2f (cpu %7.2f)  (goal: at most 3)\n",
                    zdbSave / zlbSave, c[1] / c[0], zdbLoad / zlbLoad, c[3] / c[2]);
        std::printf("  of the .zdb save, building the database in memory: %.1f ms\n",
                    MedianMs(9, [&] { EncodeLibraryDatabase(lib); }));
    }
    {
        TLibrary lib = MakeUsualLibrary(1 << 20);
        TLibrary back;
        double c[3];
        const double save = MedianMs(
            3, [&] { SaveLibraryDatabase(lib, zdb); }, &c[0]);
        const double load = MedianMs(
            3, [&] { LoadLibraryDatabase(back, zdb); }, &c[1]);
        std::printf(
            "1,048,576 entries  .zdb: save %8.1f ms (cpu %7.1f)  load %8.1f ms (cpu %7.1f)  file %6.1f MB"
            "  (goal: each under 2000)\n",
            save, c[0], load, c[1], static_cast<double>(std::filesystem::file_size(zdb)) / 1e6);
        // The same table as .zlb records (texts cut to the fields): what
        // building a table of a million rows costs without the database.
        double z[2];
        const double zlbSave = MedianMs(
            3, [&] { SaveLibrary(lib, zlb); }, &z[0]);
        const double zlbLoad = MedianMs(
            3, [&] { LoadLibrary(back, zlb); }, &z[1]);
        std::printf("1,048,576 entries  .zlb: save %8.1f ms (cpu %7.1f)  load %8.1f ms (cpu %7.1f)\n", zlbSave, z[0],
                    zlbLoad, z[1]);
        int round = 0;
        const double one = MedianMs(
            3,
            [&] {
                lib.SetText(524288, lcTitle, "Changed title " + std::to_string(++round));
                SaveLibraryDatabase(lib, zdb);
            },
            &c[2]);
        std::printf("1,048,576 entries  .zdb: save after one entry changed %8.1f ms (cpu %7.1f)\n", one, c[2]);
        if (back.Count() != lib.Count())
            std::printf("loaded %d rows, expected %d\n", back.Count(), lib.Count());
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
