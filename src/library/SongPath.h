// Where a song's file is: the stored path of an entry turned into the path
// that is opened. Used when a song is started, exported or analysed for the
// hover details. Plain C++ over byte strings holding UTF-8; no toolkit.
#pragma once

#include "common/TextTable.h"
#include "library/FolderView.h"
#include "library/Library.h"

#include <optional>
#include <string>
#include <string_view>

namespace zarlo {

// The path to open for a stored song path (library column 4).
//
// An entry keeps the path it had when the song was added, drive or volume
// included. So that a library keeps working when its songs sit on another
// disk, the start of the stored path can be replaced while absPath (the
// ABSPATH setting) is off; with absPath on the stored path is used unchanged.
// On Windows the drive letter is replaced (ResolveDriveLetterPath); elsewhere
// the volume is replaced by a folder (ResolveOnVolume, library/SongLocation.h;
// appFolder is not used there). Never fails, never looks at the disk: whether
// the result exists is the caller's business.
std::string ResolveSongPath(std::string_view stored, bool absPath, std::string_view altDrive,
                            std::string_view appFolder);

// The drive-letter rule:
//   - absPath true: the stored path, unchanged;
//   - otherwise the stored path without its first character, after
//       altDrive whole when it is not empty (a blank counts as not empty,
//       several characters are all used, letter case is kept), else
//       the first character of appFolder (the program's own folder).
// "Character" means one UTF-8 character, never part of one. An empty stored
// path gives the drive alone.
std::string ResolveDriveLetterPath(std::string_view stored, bool absPath, std::string_view altDrive,
                                   std::string_view appFolder);

// The stored path (library column 4) of the song a view row stands for, or
// nothing for folder rows, the blank row and a link outside library.
std::optional<std::string> StoredSongPath(const TLibrary& library, const TViewRows& view, int row);

} // namespace zarlo
