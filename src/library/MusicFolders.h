// The library's music folders: the folders given to Add folder and dropped
// on the window, which the program walks and watches so that the library
// follows what happens to their files (library/DiskChanges.h). A .zdb keeps
// them (library/LibraryDatabase.h); a .zlb library has none. Plain C++.
#pragma once

#include "library/LibraryDatabase.h"

#include <string>
#include <string_view>

namespace zarlo {

// The folder as the list keeps it: without a trailing '/' (the root stays
// "/"); "" for an empty name.
std::string MusicFolderName(std::string_view folder);

// True when path lies at or below folder (names compared by their bytes,
// a whole folder name at a time: "/music" holds "/music/a.mp3", not
// "/musicals/a.mp3").
bool PathIsBelow(std::string_view path, std::string_view folder) noexcept;

// Adds a folder to the list: nothing when it is empty or lies at or below
// a folder of the list already (that one's walk covers it); folders of the
// list below it go, it taking the place of the first of them (else it comes
// last). Returns true when the list changed.
bool AddMusicFolder(TMusicFolderList& folders, std::string_view folder);

// Takes the folder out of the list; true when it was there.
bool RemoveMusicFolder(TMusicFolderList& folders, std::string_view folder);

// True when path lies in one of the music folders.
bool InMusicFolders(const TMusicFolderList& folders, std::string_view path) noexcept;

} // namespace zarlo
