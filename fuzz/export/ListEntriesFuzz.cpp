// Feeds arbitrary bytes to the M3U and XSPF readers as lists from other
// programs, each entry then made a path as a given list's entries are, and
// checks what the results promise: every path is absolute (the list sits
// in an absolute folder) and holds no NUL byte, and an M3U list has no more
// entries than lines.
#include "export/PlaylistEntries.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace zarlo;

static void Check(bool ok)
{
    if (!ok)
        std::abort();
}

static void CheckPaths(const std::vector<std::string>& entries, bool isAddress)
{
    for (const std::string& entry : entries)
        if (std::optional<std::string> path = ListEntryPath(entry, "/music/lists/", "/alt", isAddress)) {
            Check(!path->empty() && (*path)[0] == '/');
            Check(path->find('\0') == std::string::npos);
        }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> m3u = M3uEntries(text, true, "CP1252");
    size_t lines = 1;
    for (char c : text)
        lines += c == '\n' || c == '\r';
    Check(m3u.size() <= lines);
    CheckPaths(m3u, false);
    CheckPaths(XspfLocations(text), true);
    return 0;
}
