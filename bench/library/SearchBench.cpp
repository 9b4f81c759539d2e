// Find as you type without the window: the search text of the usual
// library of 1,048,576 entries (one author in ten spelt with an accent),
// then 100 queries typed a letter at a time, each keystroke searched as the
// Browse page searches it: narrowing the last result while the query is
// typed further, finding the rows of the list's first part and the part
// after it (which the list counts for its scroll mark). Prints the building of the search text, the median and
// worst keystroke and the slowest queries' texts, in milliseconds. Run it
// with taskset to see it on fewer processors.
#include "bench/library/UsualLibrary.h"
#include "library/LibrarySearch.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

using namespace zarlo;

namespace {

using TClock = std::chrono::steady_clock;

double MsSince(TClock::time_point t0) { return std::chrono::duration<double, std::milli>(TClock::now() - t0).count(); }

constexpr int Entries = 1 << 20;
constexpr size_t ShownPart = 2048; // rows of a result the list shows at a time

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

} // namespace

int main()
{
    TLibrary library = bench::MakeUsualLibrary(Entries);
    for (int i = 0; i < Entries; i += 10)
        library.SetText(i, lcAuthor, "Beyoncé " + std::to_string(i % 1000));
    library.CompactIfWasteful();
    TSearchText text;
    auto t = TClock::now();
    text.Build(library);
    std::printf("search text of %d entries built in %.1f ms, %.1f MB\n", Entries, MsSince(t),
                static_cast<double>(text.Bytes()) / (1 << 20));
    std::vector<std::pair<double, std::string>> keys;
    size_t found = 0;
    const std::clock_t cpu0 = std::clock();
    for (const std::string& q : Queries()) {
        TSearchResult result;
        // Utf-8 letters are typed whole.
        for (size_t i = 1; i <= q.size(); ++i) {
            if (i < q.size() && (static_cast<unsigned char>(q[i]) & 0xC0) == 0x80)
                continue;
            const std::vector<std::string> now = SearchWords(q.substr(0, i));
            if (now.empty() || now == result.Words)
                continue;
            t = TClock::now();
            result = NarrowsSearch(result.Words, now) ? text.Narrowed(result, now) : text.Begin(now);
            text.FindMore(result, ShownPart);
            text.FindMore(result, 2 * ShownPart);
            keys.emplace_back(MsSince(t), q.substr(0, i));
            found += result.Rows.size();
        }
    }
    const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;
    double wallMs = 0;
    for (const auto& k : keys)
        wallMs += k.first;
    std::printf("all keystrokes: %.0f ms, processor time of all threads %.0f ms\n", wallMs, cpuMs);
    std::sort(keys.begin(), keys.end());
    std::printf("%zu keystrokes: median %.2f ms, 90th %.2f ms, worst %.2f ms (%zu rows found in all)\n", keys.size(),
                keys[keys.size() / 2].first, keys[keys.size() * 9 / 10].first, keys.back().first, found);
    std::printf("slowest:");
    for (size_t k = keys.size() - std::min<size_t>(keys.size(), 8); k < keys.size(); ++k)
        std::printf(" \"%s\" %.1f;", keys[k].second.c_str(), keys[k].first);
    std::printf("\n");
    return 0;
}
