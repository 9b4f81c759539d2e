// What the sources over a callback library share: the module's byte input
// (a file or the owner's input procedures), opening on it, and the facts of
// a stream that keeps one format and whose library trims it exactly.
#pragma once

#include "decoder/sources/ByteInput.h"
#include "decoder/sources/Loudness.h"
#include "decoder/sources/Source.h"

namespace zarlo::elamp {

class TStreamSource : public TSource {
public:
    bool OpenFile(const std::string& name, std::int32_t gainMode) override;
    bool OpenProcs(const TInputProcs& procs, std::int32_t gainMode, bool& seekable) override;
    // The format, the length and the bit rate (the library's, else the mean
    // of the whole file); Trimmed, as nothing is left to trim; the gain of
    // the levelling asked for at the open from the song's loudness tags.
    bool ReadFacts(bool seekable, TSourceFacts& facts) override;
    TSampleFormat Format() override { return FFormat; }
    std::int64_t LengthSamples() override { return FLength; }
    bool SeekInPart(const TFormatPart&, std::int64_t, std::int64_t&) override { return false; }
    void Close() override;

protected:
    // Opens the library's decoder on FInput: sets FFormat, FLength (-1 not
    // known) and FBitrate (0 not known); false when it refuses the stream.
    virtual bool StartDecoder() = 0;
    // Frees the library's decoder; nothing happens when none is open.
    virtual void StopDecoder() = 0;
    // 16-bit from a sample of bits bits (wider ones lose their low bits),
    // and from a float one (full scale 1.0, clipped).
    static std::int16_t From(std::int32_t v, int bits)
    {
        return static_cast<std::int16_t>(bits >= 16 ? v >> (bits - 16) : v * (1 << (16 - bits)));
    }
    static std::int16_t FromFloat(float f);
    // A sample of bits bits as floating point, full scale 1.0 (exact up to
    // 24 bits).
    static float ToFloat(std::int32_t v, int bits) { return float(v) / float(std::uint32_t(1) << (bits - 1)); }
    // The format of a stream of bits bits: floating point beyond 16.
    static TSampleFormat FormatOf(long rate, int channels, int bits) { return {rate, channels, bits > 16}; }

    TByteInput FInput;
    TSampleFormat FFormat;
    std::int64_t FLength = -1;
    std::int32_t FBitrate = 0;
    // The song's loudness tags, noted by StartDecoder where its library
    // gives them (cleared before it runs).
    TLoudnessTags FLoudness;
    // A seek to the stream's end: nothing more to read (the libraries seek
    // to a sample only).
    bool FAtEnd = false;

private:
    bool Start();
    std::int32_t FGainMode = 0;
};

} // namespace zarlo::elamp
