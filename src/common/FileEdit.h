// Changing a few regions of a large file in place without ever harming it.
//
// An edit describes the new content of a file as a list of pieces: bytes of
// its own, or a range of the file's present content. Applied, the regions
// whose bytes change are first copied into a journal (a file of its own in
// a journal folder, flushed to disk), then overwritten in place, the file
// is flushed and the journal removed. A write cut at any moment (a kill, a
// power cut) is undone by the next start, which plays every complete
// journal back (RecoverFileEdits): the file is then the old one again, or
// the new one when the cut came after the journal was removed. A journal
// cut while it was written is incomplete and the file untouched.
//
// Writing in place keeps what the file system keeps for the file: its
// permissions, owner, extended attributes and hard links. Only the changed
// regions are written, unless a region grows or shrinks, which moves every
// byte behind it (those are journaled too).
//
// Plain C++ over POSIX files; failures throw TFileError with the system's
// text. Any thread, one edit of a file at a time.
#pragma once

#include "common/FileError.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zarlo {

// One piece of a file's new content: its own bytes, or Length bytes of the
// file's present content from Source.
struct TFilePiece {
    bool Literal = false;
    int64_t Source = 0;
    int64_t Length = 0;
    std::string Bytes; // the bytes of a literal piece (Length of them)

    bool operator==(const TFilePiece&) const = default;
};

// The new content of a file, piece after piece.
struct TFileEdit {
    std::vector<TFilePiece> Pieces;

    int64_t NewSize() const noexcept;
    // Bytes this edit holds of its own (what keeping it costs).
    size_t Bytes() const noexcept;
    // True when applied to a file of oldSize bytes it changes nothing.
    bool ChangesNothing(int64_t oldSize) const noexcept;
    bool operator==(const TFileEdit&) const = default;
};

// What tells that a file was changed: its size and modification time.
struct TFileState {
    int64_t Size = 0;
    int64_t MtimeNs = 0; // nanoseconds since 1970 (UTC)
    bool operator==(const TFileState&) const = default;
};

// The state of a file now; throws TFileError when it cannot be read.
TFileState FileStateOf(const std::string& path);

// The edit that turns the file after edit back into the file before it
// (of oldSize bytes): the ranges edit kept are taken from the new content,
// the rest are the old bytes, which readOld(offset, length) gives.
TFileEdit InverseEdit(const TFileEdit& edit, int64_t oldSize,
                      const std::function<std::string(int64_t, int64_t)>& readOld);

// Applies edit to the file at path, safely as the header says; the journal
// is written into journalFolder (which must exist). When expected is given
// and the file's state differs from it, nothing is written and TFileError
// says that the file was changed by another program (ESTALE). A failure
// while the file is written (a full disk) puts the old bytes back before
// it throws. Returns the file's state afterwards.
TFileState ApplyFileEdit(const std::string& path, const TFileEdit& edit, const std::string& journalFolder,
                         const TFileState* expected = nullptr);

// Plays back every complete journal in journalFolder (a write that was cut)
// and removes every journal; returns the files put back. Never throws:
// a journal whose file cannot be written stays for the next start, and
// the journal of a write still running (in another process) is left be.
std::vector<std::string> RecoverFileEdits(const std::string& journalFolder) noexcept;

// The text of the failure for a file changed since it was read.
inline constexpr const char* FileChangedText =
    ZARLO_TEXT("Common", "The file was changed by another program since it was read");

} // namespace zarlo
