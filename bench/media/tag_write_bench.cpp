// Writes an album name into song files the way the program does (each file
// planned, then written in place through the journal and flushed) and says
// how long it took. The comparison with another tag writer is
// tag_write_compare.sh. Usage: tag_write_bench ALBUM JOURNAL_FOLDER FILE...
#include "media/SongTagWrite.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

// Bytes this process has written through the system so far (wchar of
// /proc/self/io), -1 where the system keeps no count.
static long long BytesWritten()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value;
    while (io >> key >> value)
        if (key == "wchar:")
            return value;
    return -1;
}

int main(int argc, char** argv)
{
    using namespace zarlo;
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s ALBUM JOURNAL_FOLDER FILE...\n", argv[0]);
        return 2;
    }
    TTagChanges changes;
    changes.Album = argv[1];
    std::vector<TSongTagWrite> writes;
    for (int i = 3; i < argc; ++i)
        writes.push_back({static_cast<TSongId>(i), argv[i], changes, 0, 0});
    const long long written = BytesWritten();
    const auto start = std::chrono::steady_clock::now();
    std::atomic<size_t> done{0};
    std::atomic<bool> stop{false};
    TPlannedTagWrites planned = PlanSongTagWrites(writes, done, stop);
    TSongFileWrites files(argv[2]);
    std::vector<TTagWriteProblem> problems = planned.Problems;
    files.Write(planned, problems, done, stop);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%zu files written in %.3f s (%zu not written), %lld bytes written in all (journals included)\n",
                files.Count(), seconds, problems.size(), BytesWritten() - written);
    for (const TTagWriteProblem& p : problems)
        std::fprintf(stderr, "%s: %s\n", p.Path.c_str(), p.Reason.c_str());
    return problems.empty() ? 0 : 1;
}
