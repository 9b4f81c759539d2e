// Playing: decoding a block from the source, a format change midway, the
// volume applied to the block, and writing it to the sink in pieces.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "decoder/worker/Decoder.h"

namespace zarlo::elamp {

namespace {

// The samples scaled by the volume's factors (65535 is 1.0) and the song's
// levelling factor, rounded and held to 16 bits.
void ScaleWithGain(std::int16_t* s, std::size_t n, int channels, std::uint32_t left, std::uint32_t right, float gain)
{
    const float l = gain * float(left) / 65535.0f, r = gain * float(right) / 65535.0f;
    const auto scaled = [](std::int16_t v, float f) {
        const float x = std::clamp(float(v) * f, -32768.0f, 32767.0f);
        return static_cast<std::int16_t>(std::lrint(x));
    };
    if (channels == 2) {
        for (std::size_t i = 0; i + 1 < n; i += 2) {
            s[i] = scaled(s[i], l);
            s[i + 1] = scaled(s[i + 1], r);
        }
    } else {
        const float g = std::max(l, r);
        for (std::size_t i = 0; i < n; ++i)
            s[i] = scaled(s[i], g);
    }
}

// Floating-point samples scaled the same way; nothing is held to a range
// (the device takes samples past full scale as it does).
void ScaleFloat(float* s, std::size_t n, int channels, std::uint32_t left, std::uint32_t right, float gain)
{
    const float l = gain * float(left) / 65535.0f, r = gain * float(right) / 65535.0f;
    if (channels == 2) {
        for (std::size_t i = 0; i + 1 < n; i += 2) {
            s[i] *= l;
            s[i + 1] *= r;
        }
    } else {
        const float g = std::max(l, r);
        for (std::size_t i = 0; i < n; ++i)
            s[i] *= g;
    }
}

} // namespace

void TDecoder::ApplyVolume(std::size_t bytes)
{
    const std::uint32_t v = FVolume.load(std::memory_order_relaxed);
    std::uint32_t left = v & 0xFFFF, right = v >> 16;
    if (FFormat.Float) {
        if (FSongGain != 1.0f || left != 0xFFFF || right != 0xFFFF)
            ScaleFloat(reinterpret_cast<float*>(FBlock.data()), bytes / 4, FFormat.Channels, left, right, FSongGain);
        return;
    }
    if (FSongGain != 1.0f) {
        ScaleWithGain(reinterpret_cast<std::int16_t*>(FBlock.data()), bytes / 2, FFormat.Channels, left, right,
                      FSongGain);
        return;
    }
    if (left == 0xFFFF && right == 0xFFFF)
        return;
    // 65535 is unity gain: scale by (v + v/32768) / 65536.
    left += left >> 15;
    right += right >> 15;
    auto* s = reinterpret_cast<std::int16_t*>(FBlock.data());
    const std::size_t n = bytes / 2;
    if (FFormat.Channels == 2) {
        for (std::size_t i = 0; i + 1 < n; i += 2) {
            s[i] = static_cast<std::int16_t>((std::int32_t(s[i]) * std::int32_t(left)) >> 16);
            s[i + 1] = static_cast<std::int16_t>((std::int32_t(s[i + 1]) * std::int32_t(right)) >> 16);
        }
    } else {
        // One channel: the louder of the two settings.
        const std::int32_t g = std::int32_t(std::max(left, right));
        for (std::size_t i = 0; i < n; ++i)
            s[i] = static_cast<std::int16_t>((std::int32_t(s[i]) * g) >> 16);
    }
}

void TDecoder::AdoptPendingFormat()
{
    if (!FFormatPending)
        return;
    FFormatPending = false;
    FFormat = FPendingFormat;
    FSourceFloat = FFormat.Float;
    FRate.store(static_cast<std::int32_t>(FFormat.Rate));
    if (FPendingRebase) {
        // The part before is played: its time goes into the base, and the
        // count starts again at the new part's rate.
        FPendingRebase = false;
        FPartBaseUs += FramesToUs(FPosition.Written(), FPartRate);
        FPartRate = FFormat.Rate;
        SetWritten(0, 0);
    }
}

bool TDecoder::SwitchFormat()
{
    // The worker waited until the device was estimated to have played out
    // the old format; the device starts again in the new one.
    AdoptPendingFormat();
    if (!FSink->Restart(FFormat)) {
        FOutputOpen = false;
        if (FSink == &FPulse)
            FSink = nullptr;
        return Fail(esErrOutput);
    }
    SetWritten(FPosition.Written(), 0);
    return true;
}

std::size_t TDecoder::BlockWant()
{
    const std::size_t frameBytes = FFormat.FrameBytes();
    std::size_t want = FBlock.size() / frameBytes * frameBytes;
    if (want > 0 && FEndUs >= 0) {
        // The end limit's frame in the count's part, rounded up as a seek's.
        const std::int64_t left = UsToFrames(FEndUs - FPartBaseUs, FPartRate) - FPosition.Written();
        if (left <= 0)
            return 0;
        want = std::min<std::size_t>(want, static_cast<std::size_t>(left) * frameBytes);
    }
    if (want > 0 && FSongEndFrame >= 0) {
        // A joined stream: the block ends with the song, the next one
        // counts for the queued song.
        if (FPosition.Written() >= FSongEndFrame)
            JoinContinued();
        const std::int64_t left = FSongEndFrame - FPosition.Written();
        if (FSongEndFrame >= 0 && left > 0)
            want = std::min<std::size_t>(want, static_cast<std::size_t>(left) * frameBytes);
    }
    return want;
}

void TDecoder::NoteNewFormat()
{
    // A stream that changes its format midway. Without a device the new
    // one is taken at once. A device first plays out what it holds of the
    // old one: the worker waits for that as for a song's end, with the
    // command queue open, and then starts the device again (SwitchFormat).
    FPendingFormat = FSource->Format();
    FFormatPending = true;
    FPendingRebase = true;
}

std::size_t TDecoder::KeepRead(std::size_t done)
{
    const std::size_t frameBytes = FFormat.FrameBytes();
    std::size_t len = done / frameBytes * frameBytes;
    if (FSkipFrames > 0) {
        // A seek within a frame: the samples ahead of it go.
        const std::size_t drop = std::min<std::size_t>(len, static_cast<std::size_t>(FSkipFrames) * frameBytes);
        std::memmove(FBlock.data(), FBlock.data() + drop, len - drop);
        len -= drop;
        FSkipFrames -= static_cast<std::int64_t>(drop / frameBytes);
    }
    return len;
}

std::size_t TDecoder::ConvertRead(std::size_t done)
{
    if (FSourceFloat == FFormat.Float)
        return done;
    if (FFormat.Float) {
        // 16-bit into floating point, exact; from the end, as each float
        // takes the room of two 16-bit samples.
        const std::size_t n = done / 2;
        const auto* in = reinterpret_cast<const std::int16_t*>(FBlock.data());
        auto* out = reinterpret_cast<float*>(FBlock.data());
        for (std::size_t i = n; i-- > 0;)
            out[i] = float(in[i]) / 32768.0f;
        return n * 4;
    }
    const std::size_t n = done / 4;
    const auto* in = reinterpret_cast<const float*>(FBlock.data());
    auto* out = reinterpret_cast<std::int16_t*>(FBlock.data());
    for (std::size_t i = 0; i < n; ++i) {
        const float f = in[i];
        out[i] = f == f ? static_cast<std::int16_t>(std::lrint(std::clamp(f * 32768.0f, -32768.0f, 32767.0f))) : 0;
    }
    return n * 2;
}

bool TDecoder::DecodeBlock()
{
    if (FFormatPending) {
        if (FOutputOpen)
            return false; // the device changes its format first
        AdoptPendingFormat();
    }
    std::size_t want = BlockWant();
    const TSampleFormat sourceFormat{FFormat.Rate, FFormat.Channels, FSourceFloat};
    // Floating-point samples for a 16-bit device take twice the room.
    if (FSourceFloat && !FFormat.Float)
        want = std::min(want, FBlock.size() / 2 / FFormat.FrameBytes() * FFormat.FrameBytes());
    if (want == 0)
        return false;
    const std::size_t sourceWant = want / FFormat.SampleBytes() * sourceFormat.SampleBytes();
    for (;;) {
        std::size_t done = 0;
        const TReadResult result = FSource->Read(FBlock.data(), sourceWant, done);
        done = ConvertRead(done);
        if (result == TReadResult::NewFormat) {
            if (!(FSource->Format() == sourceFormat)) {
                // What the read gave is the end of the old format: it is
                // played first.
                NoteNewFormat();
                if (done == 0)
                    return DecodeBlock();
            } else if (done == 0) {
                continue;
            }
        }
        if (done > 0) {
            const bool skipping = FSkipFrames > 0;
            const std::size_t len = KeepRead(done);
            if (skipping && len == 0 && !FFormatPending)
                continue;
            FBlockLen = len;
            FBlockOff = 0;
            return FBlockLen > 0 || DecodeBlock();
        }
        if (result == TReadResult::End) {
            // The queued song, if any, plays on in the same output.
            TakeQueued();
            return JoinAtEnd() && DecodeBlock();
        }
        if (result == TReadResult::Samples)
            continue;
        // A broken stream ends playing; the failure stays readable.
        FLastError.store(esErrInput);
        return false;
    }
}

bool TDecoder::WritePiece()
{
    const std::size_t frameBytes = FFormat.FrameBytes();
    std::size_t taken = 0;
    std::int64_t heardByNs = 0;
    if (!FSink->Write(FBlock.data() + FBlockOff, FBlockLen - FBlockOff, taken, heardByNs)) {
        FLastError.store(esErrOutput);
        return false;
    }
    if (taken == 0)
        return true; // the worker waits for room
    FBlockOff += taken;
    const std::int64_t frames = FPosition.Written() + static_cast<std::int64_t>(taken / frameBytes);
    if (FSink->ServerClock())
        TakeServerClock(frames);
    else
        SetWritten(frames, FLive ? heardByNs : 0);
    return true;
}

bool TDecoder::PlayStep()
{
    if (FBlockOff >= FBlockLen) {
        if (!DecodeBlock())
            return false;
        ApplyVolume(FBlockLen);
        FProcedure.Block(FBlock.data(), FBlockLen, FFormat);
    }
    if (!FOutputOpen) {
        // The output procedure alone: no device, no pacing; the block is
        // done.
        const std::size_t frameBytes = FFormat.FrameBytes();
        SetWritten(FPosition.Written() + static_cast<std::int64_t>((FBlockLen - FBlockOff) / frameBytes), 0);
        FBlockOff = FBlockLen;
        return true;
    }
    return WritePiece();
}

} // namespace zarlo::elamp
