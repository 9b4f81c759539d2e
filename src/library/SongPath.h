// Where a stored song path leads. An entry keeps its song's full path as it
// stood when the song was added; so that a library keeps working when its
// songs sit on a disk that shows up under another drive letter, the first
// character of a stored path (its drive letter) can be replaced.
#pragma once

#include <string>

namespace zarlo {

// The path to open for a stored path. With absPath (ABSPATH) the stored path
// is returned unchanged. Otherwise its first character is removed and the
// whole of altDrive (ALTDRIVE) is put in front, or, when altDrive is empty,
// the first character of appFolder (the program's folder). Never fails and
// never checks that the result exists: an empty stored path gives the drive
// letter alone, and a path that begins with no drive letter loses its first
// character all the same. A character is a whole UTF-8 character, never a
// part of one.
std::string ResolveSongPath(const std::string& storedPath, bool absPath, const std::string& altDrive,
                            const std::string& appFolder);

} // namespace zarlo
