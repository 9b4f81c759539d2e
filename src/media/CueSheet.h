// CUE sheets: the tracks of an album kept as one audio file, from a .cue
// file beside it or a CUESHEET tag inside it (FLAC, WavPack). A sheet names
// the file ("FILE"), the album's title and performer, and each track's
// number, title, performer and start ("INDEX 01 mm:ss:ff", 75 frames a
// second); a track ends where the next one of its file starts, the last at
// the file's end. Plain C++ over byte strings; outside bytes never crash.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zarlo {

// CUE frames in a second.
inline constexpr int CueFramesPerSecond = 75;

struct TCueTrack {
    int Number = 0;
    std::string Title, Performer;
    std::string File;        // the FILE it is in, as the sheet names it
    int64_t StartFrame = -1; // INDEX 01, -1 when the track has none
};

struct TCueSheet {
    std::string Title, Performer, Genre; // the album's; Genre from "REM GENRE"
    std::vector<std::string> Files;      // every FILE, in order
    std::vector<TCueTrack> Tracks;       // in order
    // The text was not UTF-8 and was read in the 8-bit character set given.
    bool Converted = false;
    // Why the sheet cannot be used (empty: it can): no FILE, a track before
    // any FILE, a track without INDEX 01, starts out of order, no track.
    std::vector<std::string> Problems;
};

// Reads a sheet's text: UTF-8 (a byte-order mark is skipped), else 8-bit
// text in charset (an iconv name; CP1252 when it is not known here).
// Commands in any letter case; unknown ones are skipped.
TCueSheet ParseCueSheet(std::string_view text, const std::string& charset);

// The millisecond a CUE frame starts at, rounded down.
inline int64_t CueFrameMs(int64_t frame) { return frame * 1000 / CueFramesPerSecond; }

// One track as a span of its file: from StartMs to EndMs (0: the file's
// end), milliseconds from the file's start.
struct TCueSpan {
    const TCueTrack* Track;
    int64_t StartMs = 0, EndMs = 0;
};

// The spans of the tracks of the sheet that are in file (as the sheet
// names it), in order. The sheet must have no problems.
std::vector<TCueSpan> CueSpansOfFile(const TCueSheet& sheet, const std::string& file);

} // namespace zarlo
