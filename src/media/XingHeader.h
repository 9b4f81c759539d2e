// What the first frame tells beyond its header: a Xing header with the
// file's frame count, which gives the average bit rate of a variable-rate
// file, and the encoder guessed from a few bytes of the frame.
#pragma once

#include "media/FrameHeader.h"

#include <cstddef>

namespace zarlo {

// Where the Xing header is looked for, counted from the frame's first byte:
// 36 for MPEG-1 with two channels, 21 for MPEG-1 mono and MPEG-2/2.5 with
// two channels, 13 for MPEG-2/2.5 mono.
int XingOffset(const TMPEGData& data) noexcept;

// The 12 bytes at XingOffset: "Xing", flags with all four fields present
// (0x0F in the last flag byte), the frame count. With a count other than 0,
// the frame length, bit rate and play time of data become the file's
// averages and the encoder "Audio Catalyst VBR", and the result is true.
// Other bytes change nothing (false).
bool ApplyXingHeader(const unsigned char* bytes, size_t n, TMPEGData& data) noexcept;

// The encoder guessed from the frame's first 8 bytes (the header and what
// follows it); data.Encoder stays as it is when no rule matches.
void GuessEncoder(const unsigned char frameStart[8], TMPEGData& data);

} // namespace zarlo
