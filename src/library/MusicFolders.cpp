// The list of the library's music folders (see MusicFolders.h).
#include "library/MusicFolders.h"

#include <algorithm>

namespace zarlo {

std::string MusicFolderName(std::string_view folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.remove_suffix(1);
    return std::string(folder);
}

bool PathIsBelow(std::string_view path, std::string_view folder) noexcept
{
    // A folder given as "/music/" is cut to "/music", so that the test of the next byte below
    // finds the '/' in path; the root keeps its only one.
    while (folder.size() > 1 && folder.back() == '/')
        folder.remove_suffix(1);
    if (folder.empty() || path.substr(0, folder.size()) != folder)
        return false;
    // Equal sizes are tested first, which keeps the index inside path. The root is a case of its
    // own: its slash is already matched, and in "/a.mp3" the next byte is 'a'.
    return path.size() == folder.size() || folder == "/" || path[folder.size()] == '/';
}

bool AddMusicFolder(TMusicFolderList& folders, std::string_view folder)
{
    std::string name = MusicFolderName(folder);
    if (name.empty() || InMusicFolders(folders, name))
        return false;
    const auto first = std::find_if(folders.begin(), folders.end(),
                                    [&](const std::string& f) { return PathIsBelow(f, name); });
    if (first == folders.end()) {
        folders.push_back(std::move(name));
        return true;
    }
    *first = std::move(name);
    // By now name has been moved from, so the rest is compared with *first, which the range leaves
    // out. Adding "/a" to "/a/x", "/b", "/a/y" gives "/a", "/b".
    folders.erase(std::remove_if(first + 1, folders.end(), [&](const std::string& f) { return PathIsBelow(f, *first); }),
                  folders.end());
    return true;
}

bool RemoveMusicFolder(TMusicFolderList& folders, std::string_view folder)
{
    // Only an exact entry goes: "/music/rock" does not take out "/music".
    const auto it = std::find(folders.begin(), folders.end(), MusicFolderName(folder));
    if (it == folders.end())
        return false;
    folders.erase(it);
    return true;
}

bool InMusicFolders(const TMusicFolderList& folders, std::string_view path) noexcept
{
    return std::any_of(folders.begin(), folders.end(), [&](const std::string& f) { return PathIsBelow(path, f); });
}

} // namespace zarlo
