// The song details that pop up while the pointer rests on a song's icon in
// the Browse list: four lines from the analysis of the song's MPEG stream,
// or the kind and length of a song of another kind.
#pragma once

#include "library/Song.h"

#include <optional>
#include <string>
#include <vector>

namespace zarlo {

// Analyses the file (AnalyzeMPEGFile) and gives the four lines
//   "Version : 1.0", "Duration : 4 min 5 sec", "Sample rate : 44100 Hz",
//   "Mode : Joint-Stereo"
// or nothing when the file does not exist or holds no MPEG audio frame. A
// file of 5 bytes or less, and one that exists but cannot be opened or read,
// gives the lines of an all-zero analysis ("Unknown", "0 min 0 sec", "0 Hz",
// "Stereo"). Never throws for file problems; reads the file once.
std::optional<std::vector<std::string>> SongDetailsLines(const std::string& fileName);

// The lines of what the tags told of a song, for the same box, each only
// where it is known: "Album : Nevermind", "Album artist : Various",
// "Track : 3" (or "Track : 3, disc 2"; "Disc : 2" without a track number),
// "Year : 1991".
std::vector<std::string> SongTagLines(const TSong& facts);

} // namespace zarlo
