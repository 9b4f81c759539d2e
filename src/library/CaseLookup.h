// Finding a file by a path whose letter case may differ from the names on
// disk: songs copied from a disk that ignores letter case keep the case of
// whoever wrote them, while the library holds the case they were added with.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zarlo {

// The text with the capital letters of the Latin (ASCII, Latin-1, Latin
// Extended-A), Greek and Cyrillic alphabets made small; everything else,
// bytes that are not UTF-8 included, stays as it is.
std::string FoldLetterCase(std::string_view utf8);

// Looks paths up folder by folder, keeping each folder's names once read.
class TCaseLookup {
public:
    // path itself when it exists; else the existing path whose parts equal
    // path's ignoring letter case, where for each part a name of exactly that
    // spelling wins, and among several others the one first in byte order;
    // nothing when there is none. A folder that cannot be read is passed
    // with the part's own spelling. "." and ".." parts are kept as they are.
    // A folder's names are kept once read; a part not among them has the
    // folder read again when it changed since (a disk mounted, a folder
    // copied in while the program runs). Safe from any thread.
    std::optional<std::string> Find(const std::string& path);

    // Forgets every folder read.
    void Clear();

    // Folders read so far (also those that could not be read).
    size_t FoldersRead();

private:
    // A folder's names by their folded spelling, each list in byte order;
    // null for a folder that could not be read.
    using TNames = std::unordered_map<std::string, std::vector<std::string>>;
    struct TFolder {
        std::unique_ptr<TNames> Names;
        long long ChangedSec = -1, ChangedNsec = -1; // the folder's change time when read
    };
    // recheck: read the folder again when its change time moved.
    const TNames* Folder(const std::string& folder, bool recheck);

    std::mutex FLock;
    std::unordered_map<std::string, TFolder> FFolders;
};

// The program's lookup, whose folders stay known while the program runs.
std::optional<std::string> FindIgnoringCase(const std::string& path);

} // namespace zarlo
