// Feeds arbitrary bytes to the PLS reader as a playlist given on the command
// line, then checks what its result promises: every song is an absolute
// path without a NUL byte (playlists sit in an absolute folder), and there
// are no more songs than lines that name one.
#include "export/PlaylistReader.h"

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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto songs = PlaylistSongPaths(text, "/music/lists/");
    size_t lines = 1;
    for (char c : text)
        lines += c == '\n' || c == '\r';
    Check(songs.size() <= lines);
    for (const std::string& song : songs) {
        Check(!song.empty() && song[0] == '/');
        Check(song.find('\0') == std::string::npos);
    }
    return 0;
}
