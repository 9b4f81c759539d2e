// Walking the music folders to see what changed on the disk since the
// library last looked: by each file's size and modification time, reading
// only the files that changed or are new; files that moved are found again
// by their audio identity (media/AudioIdentity.h). The walk gives the
// changes (library/DiskChanges.h); the caller applies them on the
// user-interface thread. Plain C++; runs on any thread, touching only what
// it is given.
#pragma once

#include "library/DiskChanges.h"
#include "library/MusicFolders.h"
#include "media/FolderScan.h"
#include "media/Import.h"

#include <string>
#include <vector>

namespace zarlo {

// The file facts of a song read from its file: size, modification time,
// audio identity and the digest of the title and author its tags gave.
// A file that cannot be read throws TFileError; a missing one leaves them 0.
void ReadFileFacts(TSong& song);

// The song of a file as an import makes it (SongFromFile at the top level,
// so ARRANGE applies), with its file facts.
TSong SongOfFile(const std::string& path, const TTagOptions& tags);

struct TLibraryWalk {
    // Walked whole: new files in them are added, songs in them whose file
    // is not found are gone (unless found moved).
    TMusicFolderList Folders;
    // Walked only to find moved songs in ("Find moved songs": a drive
    // mounted elsewhere); nothing of them is added.
    std::vector<std::string> SearchOnly;
    TSongFileTypes Types;
    TTagOptions Tags;
    // Songs outside the folders are looked up by their path (a library of
    // files added one by one, a .zlb library).
    bool CheckOutside = true;
    // Songs whose file facts the library does not know learn them (a .zlb
    // library keeps none, so it would learn them at every walk: it does not).
    bool LearnFacts = true;
};

// What changed: songs whose file changed in place (read again), whose file
// moved (the same audio identity at a path no song has, while their own
// path is gone), that are gone or back, and the new files (read by the Add
// folder rules). A file found at a new path while the song's own file is
// still there is a copy: a new song. A song whose file facts the library
// does not know yet gets them (a changed song whose tags are not read
// again). With progress, the walk reports and may be stopped (Stopped:
// nothing is marked gone then).
TDiskChanges CheckLibraryFiles(const std::vector<TKnownFile>& known, const TLibraryWalk& walk,
                               const TScanProgress& progress = {});

} // namespace zarlo
