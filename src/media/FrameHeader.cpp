/*
 * Turns the four bytes of an MPEG audio frame header into a TMPEGData record and holds the tables
 * this needs. DecodeFrameHeader maps the header's bit fields to the record's own version and layer
 * numbers, which then index the rate tables. From the rates it works out frame length and play
 * time. Unusable table entries are 0, so IsValidMPEGData can reject a bad header by looking for
 * zeros. FileLength must be set before decoding, since the play time is computed from it.
 */
#include "media/FrameHeader.h"

#include <cmath>

namespace zarlo {

const char* const MPEGEncoderUnknown = "Encoder nicht erkannt";

// The first index is the decoded version, not the raw header bits. Column 3 is the reserved
// sampling index; its 0 makes the header invalid.
const int32_t MPEGSampleRates[4][4] = {
    {0, 0, 0, 0},
    {44100, 48000, 32000, 0}, // MPEG-1
    {22050, 24000, 16000, 0}, // MPEG-2
    {11025, 12000, 8000, 0},  // MPEG-2.5
};

// ISO/IEC 11172-3 for MPEG-1; ISO/IEC 13818-3 low sampling frequencies for
// MPEG-2 (Layer I, and Layers II/III shared); MPEG-2.5 uses the MPEG-2 rows.
#define Z_M1L1                                                                                                         \
    {                                                                                                                  \
        0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0                                        \
    }
#define Z_M1L2                                                                                                         \
    {                                                                                                                  \
        0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0                                           \
    }
#define Z_M1L3                                                                                                         \
    {                                                                                                                  \
        0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0                                            \
    }
#define Z_M2L1                                                                                                         \
    {                                                                                                                  \
        0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0                                           \
    }
#define Z_M2L23                                                                                                        \
    {                                                                                                                  \
        0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0                                                \
    }
#define Z_ZERO                                                                                                         \
    {                                                                                                                  \
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0                                                                 \
    }
// Indexed by decoded version, decoded layer and the raw bit-rate index: [1][3][9] is MPEG-1 Layer
// III at 128 kbit/s.
const int32_t MPEGBitRates[4][4][16] = {
    {Z_ZERO, Z_ZERO, Z_ZERO, Z_ZERO},
    {Z_ZERO, Z_M1L1, Z_M1L2, Z_M1L3},
    {Z_ZERO, Z_M2L1, Z_M2L23, Z_M2L23},
    {Z_ZERO, Z_M2L1, Z_M2L23, Z_M2L23},
};
#undef Z_M1L1
#undef Z_M1L2
#undef Z_M1L3
#undef Z_M2L1
#undef Z_M2L23
#undef Z_ZERO

const char* const MPEGVersionNames[4] = {"Unknown", "1.0", "2.0", "2.5"};
const char* const MPEGModeNames[4] = {"Stereo", "Joint-Stereo", "Dual-Channel", "Single-Channel"};
const char* const MPEGLayerNames[4] = {"Unknown", "I", "II", "III"};

namespace {

// The fields a frame header sets; Duration, FileLength and Encoder are not
// among them.
void ClearHeaderFields(TMPEGData& data) noexcept
{
    data.MPEGVersion = 0;
    data.Layer = 0;
    data.SamplingRate = 0;
    data.BitRate = 0;
    data.Mode = 0;
    data.Copyright = false;
    data.Original = false;
    data.ProtectionBit = false;
    data.Padding = false;
    data.FrameLength = 0;
}

} // namespace

void ResetMPEGData(TMPEGData& data) noexcept
{
    ClearHeaderFields(data);
    data.Duration = 0;
    // Callers that go on to decode must set FileLength again after a reset, as TFrameSearch::Find
    // does, or the play time comes out as 0.
    data.FileLength = 0;
    data.Encoder = MPEGEncoderUnknown;
    data.LengthMs = 0;
}

bool IsValidMPEGData(const TMPEGData& data) noexcept
{
    // Bit-rate index 0 (free format) gives BitRate 0, so such a frame counts as invalid too.
    return data.MPEGVersion != 0 && data.Layer != 0 && data.BitRate > 0 && data.SamplingRate > 0;
}

uint16_t CalcFrameLength(int32_t samplingRate, int32_t bitRate, bool padding) noexcept
{
    if (samplingRate < 1)
        return 0;
    // The fraction is cut before the padding byte is added: 128 kbit/s at 44100 Hz gives 417.96,
    // so 417, or 418 with padding.
    double v = std::trunc(static_cast<double>(bitRate) * 144000.0 / samplingRate) + (padding ? 1 : 0);
    // Keep the low 16 bits like the record's field; values no header can
    // give (negative or huge rates) must not turn into undefined casts.
    int64_t whole = (v > -9.0e18 && v < 9.0e18) ? static_cast<int64_t>(v) : 0;
    return static_cast<uint16_t>(whole);
}

uint16_t EstimateDuration(int64_t fileLength, int32_t bitRate) noexcept
{
    if (bitRate <= 0)
        return 0;
    // Bits divided by bits per second: 4,000,000 bytes at 128 kbit/s are 32,000,000 / 128,000 =
    // 250 s. Results above 65535 s wrap around.
    return static_cast<uint16_t>(fileLength * 8 / (static_cast<int64_t>(bitRate) * 1000));
}

bool DecodeFrameHeader(uint32_t h, TMPEGData& data) noexcept
{
    // Clearing comes before the sync test, so a rejected value leaves no fields of an earlier
    // header behind. LengthMs is not touched here.
    ClearHeaderFields(data);
    if ((h & 0xFFE00000u) != 0xFFE00000u)
        return false;
    // Indexed by the two raw version bits: 00 is MPEG-2.5, 01 reserved (0), 10 MPEG-2 and 11
    // MPEG-1.
    static const uint8_t kVersion[4] = {3, 0, 2, 1};
    data.MPEGVersion = kVersion[(h >> 19) & 3];
    // A reserved version ends the decoding with false; the other header fields stay cleared and
    // Duration keeps its old value.
    if (data.MPEGVersion == 0)
        return IsValidMPEGData(data);
    unsigned layerBits = (h >> 17) & 3;
    // The layer bits count downwards: 3 is Layer I, 2 is II, 1 is III. The reserved 0 is kept as
    // 0, because 4 - 0 would index past the tables.
    data.Layer = layerBits == 0 ? 0 : static_cast<uint8_t>(4 - layerBits);
    data.SamplingRate = MPEGSampleRates[data.MPEGVersion][(h >> 10) & 3];
    data.ProtectionBit = (h >> 16) & 1;
    data.Copyright = (h >> 3) & 1;
    data.Original = (h >> 2) & 1;
    data.Mode = static_cast<uint8_t>((h >> 6) & 3);
    data.Padding = (h >> 9) & 1;
    if (data.Layer >= 1 && data.Layer <= 3)
        data.BitRate = MPEGBitRates[data.MPEGVersion][data.Layer][(h >> 12) & 15];
    // Needs BitRate from the step above; with a rate of 0 Duration becomes 0.
    data.Duration = EstimateDuration(data.FileLength, data.BitRate);
    data.FrameLength = CalcFrameLength(data.SamplingRate, data.BitRate, data.Padding);
    return IsValidMPEGData(data);
}

} // namespace zarlo
