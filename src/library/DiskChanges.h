// What a walk of the music folders (media/LibraryCheck.h) or a watch found
// changed on the disk, and how the library takes it in. The walk runs on a
// thread of its own over a snapshot of the library (TKnownFile); the changes
// are applied on the user-interface thread, a batch at a time, and they are
// no undo step:
//   - a moved or renamed file's song keeps its identity, place, folders,
//     mark and what listening taught; only its path and file facts change;
//   - a changed file's facts are read again; of the texts, the title and
//     the author the user may have edited in Zarlo stay, unless the file's
//     own tags changed that text since the file was last read (the file is
//     then the newer word; with WRITETAGS on, an edit in Zarlo was written
//     to the file, so the two agree anyway). The info (play time) is the
//     file's; the folders stay.
//   - a deleted file's song is marked missing (library/MissingSongs.h),
//     never taken out; a file back at its path makes it present again;
//   - a new file is appended as a new song by the rules of Add folder.
// Undo steps name songs by identity and cells by column, so an undo after a
// change from the disk puts back only what the user's step changed; an undo
// of an import takes out only the songs that import added, not those the
// disk added after it.
// Plain C++.
#pragma once

#include "library/Library.h"
#include "library/MissingSongs.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zarlo {

// What the library knows of one song's file, for a walk off the
// user-interface thread.
struct TKnownFile {
    TSongId Id = NoSongId;
    std::string Path;
    int64_t Size = 0, Mtime = 0;
    uint64_t AudioHash = 0;
    int64_t AudioBytes = 0;
    bool Missing = false;
};

// The songs of the library that are missing.
size_t MissingSongCount(const TLibrary& library, const TMissingSongs& missing);

// Every song of the library with a path, in library order.
std::vector<TKnownFile> KnownFilesOf(const TLibrary& library, const TMissingSongs& missing);
// The same for the rows [from, to), appended to known: a snapshot taken a
// slice at a time.
void AppendKnownFiles(const TLibrary& library, const TMissingSongs& missing, int from, int to,
                      std::vector<TKnownFile>& known);

// A file's facts as the disk shows them now.
struct TFileFacts {
    std::string Path;
    int64_t Size = 0, Mtime = 0;
};

struct TDiskChanges {
    // Songs whose file changed in place: the song as the file gives it now
    // (SongOfFile: texts, facts, file facts, identity, tag digest); with
    // FactsOnly, the song's file facts were not known before and only they
    // are taken (size, time and audio identity; nothing else was read).
    struct TChanged {
        TSongId Id;
        TSong FromFile;
        bool FactsOnly = false;
    };
    // Songs whose file is now at another path (same audio identity).
    struct TMoved {
        TSongId Id;
        TFileFacts File;
    };
    std::vector<TChanged> Changed;
    std::vector<TMoved> Moved;
    std::vector<TSong> Added;    // new files, each a new song
    std::vector<TSongId> Gone;   // present before, file gone now
    std::vector<TSongId> Back;   // missing before, file back at its path
    // True when the walk was stopped before its end: nothing is marked
    // missing then (what was not walked was not seen).
    bool Stopped = false;
    // Files seen, and files read (changed or new): for the figures.
    size_t Seen = 0, Read = 0;

    size_t Count() const noexcept { return Changed.size() + Moved.size() + Added.size() + Gone.size() + Back.size(); }
    // True when a library file would keep something of these changes other
    // than file facts learnt (which the next walk learns again): a song
    // moved, read again or added. Missing songs are no part of the file.
    bool ChangeTheLibrary() const noexcept;
    bool Empty() const noexcept { return Count() == 0; }
};

// The digest of the title and the author that the file's tags gave
// (TSong::TagDigest).
uint64_t TagDigestOf(std::string_view title, std::string_view author) noexcept;

// The song at index after its file changed: see the rules above.
TSong MergeChangedFile(const TSong& inLibrary, const TSong& fromFile);

// Applies changes[from, from + count) in the order Changed, Moved, Back,
// Gone, Added (count counts over all of them in that order); songs that
// left the library since the walk are passed over. Returns how many were
// applied and how many songs were added (appended at the end).
struct TAppliedChanges {
    size_t Applied = 0;
    size_t Added = 0;
};
TAppliedChanges ApplyDiskChanges(TLibrary& library, TMissingSongs& missing, const TDiskChanges& changes,
                                 size_t from, size_t count);

} // namespace zarlo
