// Opening a callback library's decoder on the module's byte input.
#include "decoder/sources/StreamSource.h"

#include <algorithm>
#include <cmath>

namespace zarlo::elamp {

// Clears what an earlier stream left before StartDecoder fills it in again. A refusal, or a format
// without a rate or outside one or two channels, ends in Close, so a StartDecoder that gives up
// halfway may leave its decoder open.
bool TStreamSource::Start()
{
    FFormat = {};
    FLength = -1;
    FBitrate = 0;
    FAtEnd = false;
    FLoudness = {};
    if (StartDecoder() && FFormat.Rate > 0 && FFormat.Channels >= 1 && FFormat.Channels <= 2)
        return true;
    Close();
    return false;
}

bool TStreamSource::OpenFile(const std::string& name, std::int32_t gainMode)
{
    Close();
    FGainMode = gainMode;
    return FInput.OpenFile(name) && Start();
}

bool TStreamSource::OpenProcs(const TInputProcs& procs, std::int32_t gainMode, bool& seekable)
{
    Close();
    FGainMode = gainMode;
    return FInput.OpenProcs(procs, seekable) && Start();
}

bool TStreamSource::ReadFacts(bool seekable, TSourceFacts& facts)
{
    (void)seekable;
    if (FFormat.Rate <= 0)
        return false;
    facts = TSourceFacts{};
    facts.Format = FFormat;
    facts.LengthSamples = FLength;
    facts.Bitrate = FBitrate;
    const std::int64_t size = FInput.Size();
    // Bytes to bits, over the length in seconds: 4,000,000 bytes and 8,820,000 samples at 44100 Hz
    // (200 s) give 160 kbit/s.
    if (facts.Bitrate == 0 && size > 0 && FLength > 0)
        facts.Bitrate = static_cast<std::int32_t>(size * 8 * FFormat.Rate / FLength / 1000);
    facts.Trimmed = true;
    facts.Gain = FLoudness.Factor(FGainMode);
    facts.TagGain = FLoudness.HasGain(FGainMode);
    return true;
}

void TStreamSource::Close()
{
    // The decoder reads through FInput, so it goes first.
    StopDecoder();
    FInput.Close();
}

std::int16_t TStreamSource::FromFloat(float f)
{
    if (!(f == f)) // NaN
        return 0;
    // Clamped before the cast: 1.0 scales to 32768, one more than 16 bits hold, and becomes 32767.
    return static_cast<std::int16_t>(std::lrint(std::clamp(f * 32768.0f, -32768.0f, 32767.0f)));
}

} // namespace zarlo::elamp
