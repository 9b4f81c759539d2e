// Song locations on a system without drive letters. A stored song path
// starts with a volume: the disk or share the song sat on when it was added.
// When the songs move to another disk, or a library made on another system is
// opened, the volume is replaced by a folder the user names (ALTDRIVE), and
// names that differ only in letter case are found (a disk copied from a
// system that ignores letter case). Plain C++ over UTF-8 byte strings.
#pragma once

#include <string>
#include <string_view>

namespace zarlo {

// A stored path cut into its volume and the rest.
struct TSongVolume {
    // The volume part:
    //   "X:" (an ASCII letter and a colon) for a drive path;
    //   "\\server\share" for a network path ('\' or '/' between the parts);
    //   "/media/<user>/<label>", "/run/media/<user>/<label>" or "/mnt/<name>"
    //     for a path on removable or mounted media (each part not empty);
    //   empty for any other path (the root, or a relative path).
    std::string_view Volume;
    // What follows the volume, unchanged.
    std::string_view Rest;
    // A drive, network or '\'-rooted path: its backslashes are separators.
    bool WindowsForm = false;
};
TSongVolume SplitSongVolume(std::string_view stored);

// The folder an ALTDRIVE value names, without trailing slashes: "" (the root)
// for an empty value, "/", and any value that is not an absolute path (a
// drive letter from a settings file written on another system).
std::string AltMusicFolder(std::string_view altDrive);

// The path to open for a stored path: with absPath (ABSPATH) the stored path
// unchanged; otherwise AltMusicFolder(altDrive) in place of the volume, then
// the rest with a '/' between (backslashes turned into slashes in the Windows
// forms). The result is always absolute; an empty or volume-only stored path
// gives the folder itself ("/" for the root). Never fails, never looks at the
// disk.
std::string ResolveOnVolume(std::string_view stored, bool absPath, std::string_view altDrive);

// The file to open for a stored path: ResolveSongPath's result; without
// absPath, when that file does not exist, the existing file whose path equals
// it ignoring letter case (see FindIgnoringCase), if there is one. Reads the
// disk. Safe from any thread.
std::string LocateSongFile(std::string_view stored, bool absPath, std::string_view altDrive,
                           std::string_view appFolder);

} // namespace zarlo
