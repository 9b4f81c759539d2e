/*
 * Turns a stored song path into one that can be opened here, by cutting off its leading drive,
 * share or mount point and putting a folder in its place. The split and the joining work on the
 * bytes alone; the disk is consulted only in the last step, outside Windows, to match letter case.
 * No state is kept between calls.
 */
#include "library/SongLocation.h"

#include "library/CaseLookup.h"
#include "library/SongPath.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace zarlo {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Position of the first '\' or '/' at or after from; npos when none.
size_t NextSeparator(std::string_view s, size_t from) { return s.find_first_of("\\/", from); }

// Length of "prefix<a>/<b>" (both parts not empty, the second ending at '/'
// or at the end) at the start of path; 0 when path has not that form.
// parts: how many parts follow the prefix (1 or 2).
size_t MountLength(std::string_view path, std::string_view prefix, int parts)
{
    // substr stops at the end of path, so a path shorter than the prefix simply compares unequal.
    if (path.substr(0, prefix.size()) != prefix)
        return 0;
    size_t pos = prefix.size();
    for (int i = 0; i < parts; ++i) {
        if (i > 0)
            ++pos; // the '/' between the parts
        const size_t end = std::min(path.find('/', pos), path.size());
        if (end == pos)
            return 0;
        // "/media/ann" ends before its second part, so it counts as no mount and stays whole in
        // Rest.
        if (i + 1 < parts && end == path.size())
            return 0;
        pos = end;
    }
    return pos;
}

} // namespace

TSongVolume SplitSongVolume(std::string_view stored)
{
    // Both views point into stored, whose bytes must outlive the result.
    auto split = [&](size_t volume, bool windows) {
        return TSongVolume{stored.substr(0, volume), stored.substr(volume), windows};
    };
    if (stored.size() >= 2 && IsAsciiLetter(stored[0]) && stored[1] == ':')
        return split(2, true);
    if (stored.substr(0, 2) == "\\\\") {
        // \\server\share: two parts after the leading pair.
        size_t end = NextSeparator(stored, 2);
        // In "\\nas\music\a.mp3" the separators are at 5 and 11, so Volume takes 11 bytes and Rest
        // is "\a.mp3"; with no second separator the whole path is Volume.
        if (end != std::string_view::npos)
            end = NextSeparator(stored, end + 1);
        return split(end == std::string_view::npos ? stored.size() : end, true);
    }
    if (!stored.empty() && stored[0] == '\\')
        return split(0, true);
    for (const auto& [prefix, parts] :
         {std::pair<std::string_view, int>{"/run/media/", 2}, {"/media/", 2}, {"/mnt/", 1}})
        if (const size_t len = MountLength(stored, prefix, parts))
            return split(len, false);
    return split(0, false);
}

std::string AltMusicFolder(std::string_view altDrive)
{
    if (altDrive.empty() || altDrive[0] != '/')
        return {};
    const size_t last = altDrive.find_last_not_of('/');
    return last == std::string_view::npos ? std::string() : std::string(altDrive.substr(0, last + 1));
}

std::string ResolveOnVolume(std::string_view stored, bool absPath, std::string_view altDrive)
{
    if (absPath)
        return std::string(stored);
    const TSongVolume parts = SplitSongVolume(stored);
    std::string out = AltMusicFolder(altDrive);
    if (parts.Rest.empty())
        return out.empty() ? std::string("/") : out;
    out.reserve(out.size() + parts.Rest.size() + 1);
    const char first = parts.Rest[0];
    // "C:a.mp3" leaves "a.mp3", which would otherwise run into the folder's name.
    if (first != '/' && !(parts.WindowsForm && first == '\\'))
        out += '/';
    // With "/mnt/disk/", "D:\Music\a.mp3" becomes "/mnt/disk/Music/a.mp3"; in other paths a
    // backslash is kept as part of a name.
    for (const char c : parts.Rest)
        out += parts.WindowsForm && c == '\\' ? '/' : c;
    return out;
}

std::string LocateSongFile(std::string_view stored, bool absPath, std::string_view altDrive, std::string_view appFolder)
{
    std::string path = ResolveSongPath(stored, absPath, altDrive, appFolder);
#ifndef _WIN32
    // Without a match the resolved path is still returned, so the result alone doesn't show that
    // the file exists.
    if (!absPath)
        if (std::optional<std::string> found = FindIgnoringCase(path))
            return std::move(*found);
#endif
    return path;
}

} // namespace zarlo
