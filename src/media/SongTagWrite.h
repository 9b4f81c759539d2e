// Writing the tags of library songs into their files as part of an edit:
// which files, what went wrong with which of them, and the undo step that
// puts each file back to the byte. Plain C++; the planning and writing may
// run on a thread of their own while the library is not changed.
#pragma once

#include "library/Library.h"
#include "library/UndoHistory.h"
#include "media/TagWrite.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

namespace zarlo {

// One file to write: its song, the file to open, the fields to change and
// the file's size and time as the library last saw them (0: not known).
struct TSongTagWrite {
    TSongId Song = NoSongId;
    std::string Path;
    TTagChanges Changes;
    int64_t KnownSize = 0, KnownMtime = 0; // bytes; seconds since 1970
};

// The writes of songs, from the song's own fields (title, author, genre and
// the rest the tag page edits); known size and time from its facts.
TSongTagWrite SongTagWriteOf(const TSong& song, std::string path, TTagChanges changes);

// A file not written, and why (the system's text or one of the texts of
// TagWrite.h and FileEdit.h).
struct TTagWriteProblem {
    std::string Path, Reason;
};

// The writes of one edit once they are worked out.
struct TPlannedTagWrites {
    struct TOne {
        TSongId Song;
        TTagWritePlan Plan;
    };
    std::vector<TOne> Plans;
    std::vector<TTagWriteProblem> Problems;
    // Memory an undo step of these writes keeps.
    size_t Bytes() const noexcept;
};

// Plans every write; a file that cannot be read or written, is no song
// TagLib writes, or has changed since the library saw it is left out and
// listed with its reason. done counts the files looked at; once stop is
// set, the rest are left out silently.
TPlannedTagWrites PlanSongTagWrites(const std::vector<TSongTagWrite>& writes, std::atomic<size_t>& done,
                                    const std::atomic<bool>& stop);

// The files of an edit as written: undone and redone with its undo step
// (each file back to the byte, then its new content again). A file changed
// by another program since is left alone and named in what Undo or Redo
// return. Each file's new size and time go into its song's facts.
class TSongFileWrites : public TOutsideChange {
public:
    explicit TSongFileWrites(std::string journalFolder) : FJournalFolder(std::move(journalFolder)) {}

    // Makes the planned writes in their order, counting each file in done;
    // stops between two files once stop is set (every file is then old or
    // new). A file that fails is listed in problems.
    void Write(TPlannedTagWrites& planned, std::vector<TTagWriteProblem>& problems, std::atomic<size_t>& done,
               const std::atomic<bool>& stop);
    // Notes each written file's size and time in its song's facts (on the
    // library's thread, after Write).
    void NoteInLibrary(TLibrary& library) const;

    bool Empty() const noexcept { return FFiles.empty(); }
    size_t Count() const noexcept { return FFiles.size(); }

    std::string Undo(TLibrary& library) noexcept override;
    std::string Redo(TLibrary& library) noexcept override;
    size_t Bytes() const noexcept override;

private:
    struct TFile {
        TSongId Song;
        std::string Path;
        TFileEdit Forward, Backward;
        TFileState Now; // the file as this program last left it
    };
    std::string FJournalFolder;
    std::vector<TFile> FFiles;

    std::string Apply(TLibrary& library, bool backwards) noexcept;
};

// The one message about files not written: a line of the reason and the
// files' names under it, for each reason; "" for none.
std::string TagWriteProblemsText(const std::vector<TTagWriteProblem>& problems);

// The name of that folder.
inline constexpr const char* TagJournalName = "zarlo-journal";
// The folder of the write journals beside the settings file, made when it
// is missing; throws TFileError when it cannot be made.
std::string TagJournalFolder(const std::string& settingsFile);

} // namespace zarlo
