// MPEG audio stream analysis: finds the first frame header of an MP3 file
// and derives version, layer, rates, channel mode, frame length, an estimate
// of the play time and a guess at the encoder. A Xing header with all four
// fields replaces the constant-bit-rate estimate by the file's average.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zarlo {

// What the analysis found. A plain value record.
struct TMPEGData {
    uint16_t Duration = 0;    // play time in whole seconds (low 16 bits kept)
    int64_t FileLength = 0;   // size of the whole file in bytes, tags included
    uint8_t MPEGVersion = 0;  // 0 unknown, 1 MPEG-1, 2 MPEG-2, 3 MPEG-2.5
    uint8_t Layer = 0;        // 1..3, 0 unknown
    int32_t SamplingRate = 0; // Hz, 0 unknown
    int32_t BitRate = 0;      // kbit/s, 0 unknown or free format
    uint8_t Mode = 0;         // 0 stereo, 1 joint, 2 dual channel, 3 single
    bool Copyright = false;
    bool Original = false;
    bool ProtectionBit = false; // the header's bit is 1: no CRC follows
    bool Padding = false;
    uint16_t FrameLength = 0; // bytes (factor 144000), or the Xing average
    std::string Encoder;      // "Encoder nicht erkannt" when none recognised
};

extern const char* const MPEGEncoderUnknown; // "Encoder nicht erkannt"

// Rate tables. MPEGSampleRates[version][index]; row 0 is all 0.
extern const int32_t MPEGSampleRates[4][4];
// MPEGBitRates[version][layer][index] in kbit/s; index 0 and 15 give 0.
extern const int32_t MPEGBitRates[4][4][16];

extern const char* const MPEGVersionNames[4]; // "Unknown", "1.0", "2.0", "2.5"
extern const char* const MPEGModeNames[4];    // "Stereo" .. "Single-Channel"
extern const char* const MPEGLayerNames[4];   // "Unknown", "I", "II", "III"

// Every number 0, every flag false, Encoder "Encoder nicht erkannt".
void ResetMPEGData(TMPEGData& data) noexcept;

// True when version, layer, bit rate and sampling rate are all known.
bool IsValidMPEGData(const TMPEGData& data) noexcept;

// Frame length in bytes: trunc(bitRate * 144000 / samplingRate) + padding,
// 0 when samplingRate < 1. The factor 144000 holds for every version/layer.
uint16_t CalcFrameLength(int32_t samplingRate, int32_t bitRate, bool padding) noexcept;

// Decodes the header value (first byte in the top 8 bits) into data; the
// fields Duration (recomputed from FileLength), FileLength and Encoder are
// otherwise left alone. Returns IsValidMPEGData, false at once without sync.
bool DecodeFrameHeader(uint32_t header, TMPEGData& data) noexcept;

// Analyses the file. Returns 0 on success and for a file of 5 bytes or
// less (then every field is 0); -1 when the file does not exist or holds no
// acceptable frame; the system's error number (errno) when the file exists
// but cannot be opened or read (data is then as ResetMPEGData leaves it).
// Never throws for file problems.
int AnalyzeMPEGFile(TMPEGData& data, const std::string& fileName);

// The same analysis over bytes in memory (same code path as the file).
int AnalyzeMPEGBuffer(TMPEGData& data, const void* bytes, size_t size);

// Random-access bytes the analysis reads from: a file or a memory buffer.
class TMPEGSource {
public:
    virtual ~TMPEGSource() = default;
    virtual int64_t Size() const = 0;
    // Reads up to n bytes at offset into buf; returns the count read (short
    // only at the end). Throws TFileError on an input/output failure.
    virtual size_t ReadAt(int64_t offset, void* buf, size_t n) const = 0;
};

// Where the Xing header is looked for, counted from the frame's first byte:
// 36 for MPEG-1 with two channels, 21 for MPEG-1 mono and MPEG-2/2.5 with
// two channels, 13 for MPEG-2/2.5 mono.
int XingOffset(const TMPEGData& data) noexcept;

// Analysis over any source (what both entry points above run).
int AnalyzeMPEGSource(TMPEGData& data, const TMPEGSource& source);

// Where a leading ID3v2 tag ends: its full length (header, body and an
// optional footer) when the bytes start a well-formed ID3v2 header, else 0.
// Needs the first 10 bytes; fewer give 0.
int64_t ID3v2TagLength(const unsigned char* head, size_t n) noexcept;

// The frame search from offset start: the first candidate whose header
// decodes valid and whose frame ends inside the file. Returns its offset and
// leaves data decoded from it (FileLength = the source's size), or returns
// -1 with data reset. Reads in large blocks and looks only at bytes that can
// start a header, in the same order as FindFirstFrameByteByByte.
int64_t FindFirstFrame(const TMPEGSource& source, int64_t start, TMPEGData& data);

// The plain reference walk: one byte per step through a 4-byte window.
// Kept for tests and fuzzing, which compare it with FindFirstFrame.
int64_t FindFirstFrameByteByByte(const TMPEGSource& source, int64_t start, TMPEGData& data);

} // namespace zarlo
