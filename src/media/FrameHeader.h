// The MPEG audio frame header: the record of what a header (and the analysis
// of a whole file) tells, the rate tables, and the decoding of the four
// header bytes.
#pragma once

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
    // The stream's play time in milliseconds: the frame count of a Xing or
    // Info header times the samples of a frame, else the bytes from the
    // first frame to the end (less an ID3v1 tag) at the bit rate; 0 unknown.
    int64_t LengthMs = 0;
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

// Play time in whole seconds of fileLength bytes at bitRate kbit/s, low 16
// bits kept; 0 when bitRate is not positive.
uint16_t EstimateDuration(int64_t fileLength, int32_t bitRate) noexcept;

// Decodes the header value (first byte in the top 8 bits) into data; the
// fields Duration (recomputed from FileLength), FileLength and Encoder are
// otherwise left alone. Returns IsValidMPEGData, false at once without sync.
bool DecodeFrameHeader(uint32_t header, TMPEGData& data) noexcept;

} // namespace zarlo
