// MPEG audio stream analysis: finds the first frame header of an MP3 file
// and derives version, layer, rates, channel mode, frame length, an estimate
// of the play time and a guess at the encoder. A Xing header with all four
// fields replaces the constant-bit-rate estimate by the file's average.
#pragma once

#include "media/FrameHeader.h"
#include "media/FrameSearch.h"

#include <cstddef>
#include <string>

namespace zarlo {

class TFileReader;

// Analyses the file. Returns 0 on success and for a file of 5 bytes or
// less (then every field is 0); -1 when the file does not exist or holds no
// acceptable frame; the system's error number (errno) when the file exists
// but cannot be opened or read (data is then as ResetMPEGData leaves it).
// Never throws for file problems.
int AnalyzeMPEGFile(TMPEGData& data, const std::string& fileName);

// The same for a file already open: 0 or -1 as above, the system's error
// number when a read fails.
int AnalyzeMPEGFile(TMPEGData& data, const TFileReader& file);

// The same analysis over bytes in memory (same code path as the file).
int AnalyzeMPEGBuffer(TMPEGData& data, const void* bytes, size_t size);

// Analysis over any source (what both entry points above run).
int AnalyzeMPEGSource(TMPEGData& data, const TMPEGSource& source);

} // namespace zarlo
