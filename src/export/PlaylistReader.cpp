#include "export/PlaylistReader.h"

#include "common/FileError.h"
#include "common/FileReader.h"
#include "common/Paths.h"
#include "library/CaseLookup.h"
#include "export/PlaylistEntries.h"

#include <algorithm>
#include <filesystem>
#include <cctype>
#include <map>

namespace zarlo {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

} // namespace

std::string PercentDecoded(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Decoding is done once, from left to right: "%2541" becomes "%41" and not "A", because i
        // passes over all three bytes. The bound on i + 2 leaves a cut-off "%4" at the end as it
        // stands.
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<std::string> PlaylistSongPaths(std::string_view text, const std::string& playlistFolder,
                                           std::string_view altDrive)
{
    // Keyed by number, so File2 comes before File10 wherever their lines stand in the text.
    std::map<long, std::string> byNumber;
    for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!StartsWithNoCase(line, "file"))
            continue;
        const size_t eq = line.find('=');
        // A line without '=' gets empty digits and is dropped here, so eq is a real position when
        // the value is cut out below. Nine digits at most keep std::stol in range even where long
        // has 32 bits.
        const std::string_view digits = line.substr(4, eq == std::string_view::npos ? 0 : eq - 4);
        if (digits.empty() || digits.size() > 9 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const long number = std::stol(std::string(digits));
        std::string_view value = line.substr(eq + 1);
        // A number counts as taken once a path is stored under it: if File3 names a web stream, a
        // later File3 line can still supply the song.
        if (number < 1 || value.empty() || byNumber.count(number))
            continue;
        std::string path;
        // This test must come before the one for "://", which a file address would also match and
        // so be skipped as a web stream.
        if (StartsWithNoCase(value, "file://")) {
            // file://host/path: only the local host's files are files here.
            std::optional<std::string> local = LocalFileAddressPath(value);
            if (!local)
                continue;
            path = std::move(*local);
        } else if (value.find("://") != std::string_view::npos) {
            continue;
        } else {
            std::optional<std::string> named = ListEntryPath(value, playlistFolder, altDrive, false);
            if (!named)
                continue;
            path = std::move(*named);
        }
        // A NUL byte (raw, or "%00") would cut the path short where the
        // system reads it, naming another file: such an entry is left out.
        if (path.find('\0') != std::string::npos)
            continue;
        byNumber.emplace(number, std::move(path));
    }
    std::vector<std::string> paths;
    paths.reserve(byNumber.size());
    for (auto& [number, path] : byNumber)
        paths.push_back(std::move(path));
    return paths;
}

std::optional<std::string> LocalFileAddressPath(std::string_view address)
{
    if (!StartsWithNoCase(address, "file:"))
        return std::nullopt;
    address.remove_prefix(5);
    if (address.substr(0, 2) == "//") {
        address.remove_prefix(2);
        if (StartsWithNoCase(address, "localhost/"))
            address.remove_prefix(9);
    }
    if (address.empty() || address[0] != '/')
        return std::nullopt;
    return PercentDecoded(address);
}

std::vector<std::string> ReadPlaylistSongs(const std::string& fileName)
{
    return PlaylistSongPaths(ReadWholeFile(fileName), ExtractFilePath(fileName));
}

std::string FoundSongFile(const std::string& given)
{
    // "sub/../a.mp3" of a relative entry names the file an entry of the
    // library names as "a.mp3".
    const std::string path = std::filesystem::path(given).lexically_normal().string();
    // The exact spelling goes first, so where a.mp3 and A.mp3 both exist each entry gets its own
    // file.
    if (FileExists(path))
        return path;
    // A list made on a system that ignores letter case.
    std::optional<std::string> found = FindIgnoringCase(path);
    return found ? std::move(*found) : std::string();
}

TPlaylistSongs ReadGivenPlaylists(const std::vector<std::string>& playlists, std::atomic<size_t>& checked,
                                  const std::atomic<bool>& stop, const TListReading& reading)
{
    TPlaylistSongs songs;
    for (const std::string& list : playlists) {
        std::vector<std::string> named, names;
        try {
            named = ReadListSongs(list, reading, &names);
        } catch (const TFileError& e) {
            // A list that fails does not end the run; the next ones are still read.
            songs.Failures.push_back(e.what());
            continue;
        }
        for (size_t i = 0; i < named.size(); ++i) {
            // Looked at before each song and not while a list is being read. Songs not reached by
            // then are in neither Found nor Gone.
            if (stop)
                return songs;
            std::string file = FoundSongFile(named[i]);
            if (file.empty()) {
                songs.Gone.push_back(std::move(named[i]));
            } else {
                // Found and FoundNames grow together, so one index serves both; songs in Gone keep
                // no name.
                songs.Found.push_back(std::move(file));
                songs.FoundNames.push_back(std::move(names[i]));
            }
            ++checked;
        }
    }
    return songs;
}

} // namespace zarlo
