// Why a song file cannot be played: looked at before the message for a song
// the built-in player could not start is written. Plain C++; reads the file
// system and, for a regular readable file, the file's MPEG frames.
#pragma once

#include <string>

namespace zarlo {

enum class TSongFileFault {
    None,         // nothing wrong that can be seen from here: the decoder's reason stands
    Missing,      // not there (or a path through a file, or no path at all)
    NotRegular,   // a folder, a device, a pipe
    Unreadable,   // there but cannot be read: Error holds the system's error number
    Empty,        // a file of 0 bytes
    NoMpegStream, // no acceptable MPEG frame in it
};

struct TSongFileDiagnosis {
    TSongFileFault Fault = TSongFileFault::None;
    int Error = 0; // errno for Unreadable, else 0
};

// Looks at the file at path (as given, not resolved) in this order: there,
// a regular file, readable, empty, holding MPEG frames (a file named .mp3
// only).
TSongFileDiagnosis DiagnoseSongFile(const std::string& path);

// The message for a song whose file is not there.
std::string MissingSongText(const std::string& path);
// The message for a song the built-in player could not start: the file and
// the reason (not there, not a regular file, unreadable with the system's
// reason, empty, no MP3 stream in it; else the decoder's decoderText).
std::string UnplayableSongText(const std::string& path, const std::string& decoderText);

} // namespace zarlo
