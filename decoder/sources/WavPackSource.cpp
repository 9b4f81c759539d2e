// The WavPack source: libwavpack's stream reader on the module's byte input.
#include "decoder/sources/WavPackSource.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace zarlo::elamp {

// The lambdas capture nothing and find their source through id, so one table serves every
// instance. FPushedBack holds the byte given back, or -1 for none, and each procedure has to allow
// for it.
WavpackStreamReader64 TWavPackSource::Reader()
{
    WavpackStreamReader64 r{};
    r.read_bytes = [](void* id, void* data, int32_t n) -> int32_t {
        auto* s = static_cast<TWavPackSource*>(id);
        auto* out = static_cast<unsigned char*>(data);
        int32_t got = 0;
        // The byte given back comes first: a request for 4 bytes takes it and reads 3 from FInput.
        if (n > 0 && s->FPushedBack >= 0) {
            *out++ = static_cast<unsigned char>(s->FPushedBack);
            s->FPushedBack = -1;
            ++got;
        }
        const long more = n > got ? s->FInput.Read(out, static_cast<std::size_t>(n - got)) : 0;
        // A failed read counts as no bytes, so a byte given back is still reported.
        return got + static_cast<int32_t>(std::max(0L, more));
    };
    r.get_pos = [](void* id) -> int64_t {
        auto* s = static_cast<TWavPackSource*>(id);
        const std::int64_t at = s->FInput.Tell();
        // FInput is already past the byte given back: at 101 with one held, the library's position
        // is 100.
        return at >= 0 && s->FPushedBack >= 0 ? at - 1 : at;
    };
    r.set_pos_abs = [](void* id, int64_t pos) -> int {
        auto* s = static_cast<TWavPackSource*>(id);
        // The byte belongs to the old position and would be wrong after the move.
        s->FPushedBack = -1;
        return s->FInput.Seek(pos, SEEK_SET) < 0 ? -1 : 0;
    };
    r.set_pos_rel = [](void* id, int64_t delta, int mode) -> int {
        auto* s = static_cast<TWavPackSource*>(id);
        // The library counts from its own position, one behind FInput's. With FInput at 101 and a
        // byte held, a move by 10 must reach 110, so FInput moves by 9. Moves from the start or
        // the end need no such correction.
        if (mode == SEEK_CUR && s->FPushedBack >= 0)
            --delta;
        s->FPushedBack = -1;
        return s->FInput.Seek(delta, mode) < 0 ? -1 : 0;
    };
    r.push_back_byte = [](void* id, int c) -> int {
        static_cast<TWavPackSource*>(id)->FPushedBack = c;
        return c;
    };
    r.get_length = [](void* id) -> int64_t { return static_cast<TWavPackSource*>(id)->FInput.Size(); };
    r.can_seek = [](void* id) -> int { return static_cast<TWavPackSource*>(id)->FInput.Seekable() ? 1 : 0; };
    return r;
}

bool TWavPackSource::StartDecoder()
{
    // Static because the library goes on using the table after the open returns.
    static WavpackStreamReader64 reader = Reader();
    char error[128] = {};
    FPushedBack = -1;
    FWpc = WavpackOpenFileInputEx64(&reader, this, nullptr, error, OPEN_NORMALIZE | OPEN_TAGS, 0);
    if (!FWpc)
        return false;
    FBits = WavpackGetBitsPerSample(FWpc);
    FFloat = (WavpackGetMode(FWpc) & MODE_FLOAT) != 0;
    // Float data is passed as 32 bits so that FormatOf picks floating point whatever FBits says.
    FFormat = FormatOf(static_cast<long>(WavpackGetSampleRate(FWpc)), WavpackGetNumChannels(FWpc), FFloat ? 32 : FBits);
    const int64_t total = WavpackGetNumSamples64(FWpc);
    FLength = total >= 0 ? total : -1;
    // The APE tag's ReplayGain items.
    for (const char* name :
         {"replaygain_track_gain", "replaygain_album_gain", "replaygain_track_peak", "replaygain_album_peak"}) {
        char value[64] = {};
        if (WavpackGetTagItem(FWpc, name, value, sizeof value) > 0)
            FLoudness.Note(name, value);
    }
    // From and ToFloat shift by amounts taken from FBits, which must stay within this range. On
    // false the context is still open, and Start's Close frees it.
    return FBits > 0 && FBits <= 32;
}

TReadResult TWavPackSource::Read(unsigned char* buf, std::size_t bytes, std::size_t& done)
{
    done = 0;
    if (FAtEnd)
        return TReadResult::End;
    const std::size_t channels = static_cast<std::size_t>(FFormat.Channels);
    // At most 65536 frames a call, which bounds FUnpacked; a caller with a larger buffer gets a
    // short read.
    const std::size_t frames = std::min<std::size_t>(bytes / FFormat.FrameBytes(), 1 << 16);
    // The library unpacks every sample into 32 bits, whatever its width, so it can't write 16-bit
    // output straight into buf.
    FUnpacked.resize(frames * channels);
    const uint32_t got = WavpackUnpackSamples(FWpc, FUnpacked.data(), static_cast<uint32_t>(frames));
    if (got == 0) {
        // Short of the header's count with errors: a broken stream.
        const bool broken = WavpackGetNumErrors(FWpc) > 0 && FLength >= 0 && WavpackGetSampleIndex64(FWpc) < FLength;
        return broken ? TReadResult::Failed : TReadResult::End;
    }
    const std::size_t n = std::size_t(got) * channels;
    if (FFloat) {
        // The float's bits as they are (OPEN_NORMALIZE: full scale 1.0).
        std::memcpy(buf, FUnpacked.data(), n * 4);
    } else if (FFormat.Float) {
        auto* out = reinterpret_cast<float*>(buf);
        // For 24 bits the divisor is 8388608, so 4194304 becomes 0.5.
        for (std::size_t i = 0; i < n; ++i)
            out[i] = ToFloat(FUnpacked[i], FBits);
    } else {
        auto* out = reinterpret_cast<std::int16_t*>(buf);
        // Narrow samples are scaled up: 64 in 8 bits becomes 16384.
        for (std::size_t i = 0; i < n; ++i)
            out[i] = From(FUnpacked[i], FBits);
    }
    done = std::size_t(got) * FFormat.FrameBytes();
    return TReadResult::Samples;
}

std::int64_t TWavPackSource::SeekFrame(std::int64_t frame)
{
    FAtEnd = false;
    // A seek to the end or beyond never reaches the library; Read answers End until a seek inside
    // the stream.
    if (FLength >= 0 && frame >= FLength) {
        FAtEnd = true;
        return FLength;
    }
    return WavpackSeekSample64(FWpc, frame) ? frame : -1;
}

void TWavPackSource::StopDecoder()
{
    if (FWpc)
        WavpackCloseFile(FWpc);
    // Makes a second Close harmless, as when the destructor follows one.
    FWpc = nullptr;
}

} // namespace zarlo::elamp
