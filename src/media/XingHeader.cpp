#include "media/XingHeader.h"

#include <cmath>
#include <cstring>

namespace zarlo {

int XingOffset(const TMPEGData& data) noexcept
{
    // The Xing header follows the frame header (4 bytes) and the side
    // information: 32 bytes for MPEG-1 with two channels, 17 for MPEG-1
    // mono and for MPEG-2/2.5 with two channels, 9 for MPEG-2/2.5 mono.
    const bool mono = data.Mode == 3;
    if (data.MPEGVersion == 1)
        return mono ? 21 : 36;
    return mono ? 13 : 21;
}

bool ApplyXingHeader(const unsigned char* x, size_t n, TMPEGData& data) noexcept
{
    if (n < 12 || std::memcmp(x, "Xing", 4) != 0 || x[7] != 0x0F)
        return false;
    const uint32_t frames = (uint32_t(x[8]) << 24) | (uint32_t(x[9]) << 16) | (uint32_t(x[10]) << 8) | x[11];
    // A frame count of 0 gives no average: the header's values stay.
    if (frames == 0)
        return false;
    // Layer III frames of MPEG-2 and 2.5 hold 576 samples, half of
    // MPEG-1's 1152, so the same bytes per frame mean half the rate.
    const double factor = (data.MPEGVersion != 1 && data.Layer == 3) ? 72000.0 : 144000.0;
    data.Encoder = "Audio Catalyst VBR";
    data.FrameLength = static_cast<uint16_t>(data.FileLength / frames);
    data.BitRate = static_cast<int32_t>(std::trunc(double(data.FrameLength) * data.SamplingRate / factor)) -
                   (data.Padding ? 1 : 0);
    data.Duration = EstimateDuration(data.FileLength, data.BitRate);
    return true;
}

void GuessEncoder(const unsigned char e[8], TMPEGData& data)
{
    switch (e[3]) {
    case 0x04: data.Encoder = e[6] == 0x0F ? "Mp3 Compressor" : "Xing 2.20"; break;
    case 0x44:
        if (e[7] == 0)
            data.Encoder = "l3Enc";
        else if (e[6] == 1)
            data.Encoder = "Audioactive P. Studio";
        else
            data.Encoder = "mp3 Producer";
        break;
    case 0x6C: data.Encoder = "Audio Catalyst"; break;
    case 0x4C: data.Encoder = "Audio Catalyst VBR"; break;
    default: break;
    }
}

} // namespace zarlo
