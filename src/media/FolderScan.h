// Finding the song files below a folder (by the names of TSongFileTypes):
// a walk over the folder tree in the order a file manager shows it, on the
// file names' own bytes. Plain C++ over POSIX directory calls.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "media/SongFileTypes.h"

namespace zarlo {

// A path the walk or an import could not use, with the system's reason.
struct TSkippedPath {
    std::string Path;
    std::string Reason;
};

struct TFolderScan {
    // The song files found, in path order (see ScanSongFolder).
    std::vector<std::string> Files;
    // Folders that could not be opened and links with a song's name that lead
    // nowhere, in the order the walk met them.
    std::vector<TSkippedPath> Skipped;
    // True when the walk was ended early (see TScanProgress): Files then
    // holds only the start of the tree, to be thrown away.
    bool Stopped = false;
};

// Called by a walk, on the thread it runs on, before it reads each folder
// entry, with the count of song files found so far; returning false ends
// the walk there. A walk on a thread of its own reports its progress and
// learns of a stop request this way.
using TScanProgress = std::function<bool(size_t found)>;

// Order of names as a file manager sorts them: runs of digits compare by
// their number ("2 song" before "10 song"), letters A to Z ignoring case;
// names equal that way compare by their bytes. Negative, zero or positive.
int CompareNatural(std::string_view a, std::string_view b) noexcept;

// Every regular file with a song's extension (types) below folder (which may
// end in '/'), following symbolic links. A folder's own files come first,
// sorted by CompareNatural, then its subfolders in that order, each walked
// the same way. Folders whose name starts with '.' are left out. Each folder
// is walked once, by its device and inode: a link back up the tree (a loop)
// or a second link to a folder already walked adds nothing. Names are kept
// byte for byte. A folder that cannot be opened below the top, and a link
// with a song's name that leads nowhere, are noted in Skipped; the walk goes
// on. When folder itself cannot be opened, Files is empty and Skipped names
// it. With progress, the walk reports and may be ended as TScanProgress says.
TFolderScan ScanSongFolder(const std::string& folder, const TSongFileTypes& types = {},
                           const TScanProgress& progress = {});

// True for a name that a file dialog handed over as text with a
// replacement mark (U+FFFD) where the real name holds bytes that are no
// UTF-8: no file or folder of that name exists, so it must not be stored.
bool NameLostByDialog(const std::string& path);

} // namespace zarlo
