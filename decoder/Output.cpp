// Output: starting and ending the device or the output procedure, playing
// and stopping, decoding a block, the volume applied to it, and the
// position heard.
#include <algorithm>
#include <cstring>

#include "decoder/Decoder.h"

namespace zarlo::elamp {

bool TDecoder::StartOutput()
{
    AdoptPendingFormat(); // no device is open: the stream's format is taken now
    FActiveMode = FOutputMode;
    FActiveUseCB = FUseOutCB && FOutProc && FActionProc;
    FActiveOut = FOutProc;
    FActiveAction = FActionProc;
    FActiveUser = FOutUser;
    FLive = false;
    if (FActiveMode != omCallback) {
        std::string driver, device;
        if (FActiveMode == omFile) {
            if (FOutputName.empty())
                return Fail(esErrOutput);
            driver = "wav";
            // "-" would make the writer use standard output.
            device = FOutputName == "-" ? "./-" : FOutputName;
        } else {
            device = FOutputDev;
        }
        // About the room of BuffersCount blocks, within what devices take.
        const double bytesPerSec = double(FFmtRate) * FFmtChannels * 2;
        const double seconds = std::clamp(double(FBuffersCount) * FBufferSize / bytesPerSec, 0.05, 0.5);
        if (FActiveMode != omFile && StartPulse(seconds))
            return OutputStarted();
        if (FPulseActive) {
            FPulse.End();
            FPulseActive = false;
            FDeviceIdle = false;
        }
        const bool sameDriver = FDriverOpen && driver == FOpenDriver && device == FOpenDevice && FActiveMode != omFile;
        const bool reuse = sameDriver && FDeviceIdle && FIdleRate == FFmtRate && FIdleChannels == FFmtChannels;
        if (!sameDriver)
            CloseDevice();
        else if (FDeviceIdle && !reuse) {
            out123_drop(FAo);
            out123_stop(FAo);
            FDeviceIdle = false;
        }
        if (!FDriverOpen) {
            out123_param(FAo, OUT123_DEVICEBUFFER, 0, seconds, nullptr);
            if (out123_open(FAo, driver.empty() ? nullptr : driver.c_str(),
                            device.empty() ? nullptr : device.c_str()) != 0)
                return Fail(esErrOutput);
            FDriverOpen = true;
            FOpenDriver = driver;
            FOpenDevice = device;
        }
        if (!reuse && out123_start(FAo, FFmtRate, FFmtChannels, MPG123_ENC_SIGNED_16) != 0) {
            out123_close(FAo);
            FDriverOpen = false;
            return Fail(esErrOutput);
        }
        FDeviceIdle = false;
        FOutputOpen = true;
        long props = 0;
        FLive = out123_getparam_int(FAo, OUT123_PROPFLAGS, &props) == 0 && (props & OUT123_PROP_LIVE) != 0;
        FDeviceSeconds = seconds;
        FDevice.Start(FFmtRate, static_cast<std::int64_t>(seconds * double(FFmtRate)));
    }
    return OutputStarted();
}

bool TDecoder::OutputStarted()
{
    FDraining = false;
    if (FActiveUseCB) {
        FActiveAction(1, FActiveUser);
        FActionInit = true;
    }
    return true;
}

bool TDecoder::StartPulse(double seconds)
{
    // A stream kept from the song before plays on when the format and the
    // sink are the same; another format gets a new stream at once (ending
    // a stream does not wait for it to play out).
    const bool reuse = FPulseActive && FPulse.Started() && FDeviceIdle && FIdleRate == FFmtRate &&
                       FIdleChannels == FFmtChannels && FPulseSink == FOutputDev;
    if (!reuse) {
        if (FDriverOpen)
            CloseDevice();
        if (!FPulse.Start(FFmtRate, FFmtChannels, seconds, FOutputDev))
            return false;
    }
    FPulseActive = true;
    FPulseSink = FOutputDev;
    FDeviceIdle = false;
    FOutputOpen = true;
    FLive = true;
    FDeviceSeconds = seconds;
    SetWritten(FFramePos.load(), 0);
    return true;
}

TClock::time_point TDecoder::PulseRoomFor(TClock::time_point now)
{
    const std::size_t frameBytes = static_cast<std::size_t>(FFmtChannels) * 2;
    const std::size_t want = static_cast<std::size_t>(PieceFrames()) * frameBytes;
    const std::size_t room = FPulse.Writable();
    if (room >= want || !FPulse.Healthy())
        return now; // a failed stream is found by the write
    const double seconds = double(want - room) / (double(FFmtRate) * double(frameBytes));
    return now + std::chrono::duration_cast<TClock::duration>(std::chrono::duration<double>(seconds)) +
           std::chrono::milliseconds(1);
}

void TDecoder::TakePulseClock(std::int64_t frames, bool fresh)
{
    const std::int64_t now = Nanos(TClock::now());
    const std::int64_t pendingUs = FPulse.PendingMicros(fresh);
    std::int64_t drainEnd = now + pendingUs * 1000;
    if (pendingUs < 0) {
        // No figure from the server yet: the frames added play after what
        // was held before.
        const std::int64_t before = FDrainEndNs.load(), added = frames - FFramePos.load();
        drainEnd = std::max(now, before) + (FFmtRate > 0 ? added * 1000000000 / FFmtRate : 0);
    }
    StoreWritten(frames, drainEnd, FResumeFloor);
}

void TDecoder::SilencePulse()
{
    const std::int64_t estimate = HeardFrames();
    FPulse.Cork(true);
    // Corked, the server counts what the stream holds from the frame where
    // its sound stopped (what the sink had mixed of it is taken back).
    const std::int64_t pendingUs = FPulse.PendingMicros(true);
    std::int64_t heard = estimate;
    if (pendingUs >= 0)
        heard = std::max(FResumeFloor, FFramePos.load() - pendingUs * FFmtRate / 1000000);
    FPosSeq.fetch_add(1);
    FFrozenHeard.store(std::max<std::int64_t>(0, heard));
    FPosSeq.fetch_add(1);
}

void TDecoder::ResumePulse()
{
    const std::int64_t heard = HeardFrames();
    FPulse.Cork(false);
    if (FDraining)
        FPulse.Trigger(); // the end of the song held, below the start level
    // The position goes on from where it stood; the sink's own latency,
    // counted again once the stream plays, does not take it back.
    FResumeFloor = heard;
    TakePulseClock(FFramePos.load(), true);
}

void TDecoder::EndOutput(bool drain)
{
    if (FOutputOpen) {
        if (FPulseActive) {
            // Kept for the next song: flushed unless it played out, and
            // no longer silenced by a pause.
            if (!drain)
                FPulse.Flush();
            FPulse.Cork(false);
            FDeviceIdle = true;
            FIdleRate = FFmtRate;
            FIdleChannels = FFmtChannels;
        } else if (FLive && FActiveMode != omFile) {
            // Kept started (see FDeviceIdle). At the end of a song the
            // worker has already waited for the device to play out.
            if (!drain)
                out123_drop(FAo);
            FDeviceIdle = true;
            FIdleRate = FFmtRate;
            FIdleChannels = FFmtChannels;
        } else {
            if (drain)
                out123_drain(FAo);
            else
                out123_drop(FAo);
            out123_stop(FAo); // a WAV file gets its sizes here
            if (FActiveMode == omFile) {
                out123_close(FAo);
                FDriverOpen = false;
            }
        }
        FOutputOpen = false;
        FDevice.Empty();
        SetWritten(FFramePos.load(), 0);
    }
    if (FActionInit) {
        FActionInit = false;
        FActiveAction(0, FActiveUser);
    }
}

void TDecoder::CloseDevice()
{
    if (FPulseActive) {
        FPulse.End();
        FPulseActive = false;
        FDeviceIdle = false;
    }
    if (FDeviceIdle) {
        out123_drop(FAo);
        out123_stop(FAo);
        FDeviceIdle = false;
    }
    if (FDriverOpen)
        out123_close(FAo);
    FDriverOpen = false;
}

void TDecoder::DoStop()
{
    const std::int32_t mode = FMode.load();
    if (mode == esModePlaying || mode == esModePaused) {
        const std::int64_t heard = HeardFrames();
        EndOutput(false);
        // What was decoded but not yet heard (not yet written, or dropped
        // from the device) is given back, so that playing on starts where
        // the sound stopped.
        if ((FBlockOff < FBlockLen || heard != FFramePos.load()) && FSeekable.load()) {
            if (FParts.empty())
                SeekFrame(heard);
            else
                SeekPart(FPartBaseUs + FramesToUs(heard, FPartRate));
        }
        FBlockLen = FBlockOff = 0;
        FDraining = false;
    }
    if (mode != esModeClosed)
        FMode.store(esModeOpened);
}

bool TDecoder::DoPlay()
{
    std::int32_t mode = FMode.load();
    if (mode == esModeClosed)
        return Fail(esErrMode);
    if (mode == esModePlaying)
        return true;
    if (mode == esModePaused)
        return Execute(TCommand::Resume, 0);
    if (mode == esModeEnded && !DoInitStream())
        return false;
    FEndUs = FEndMs > 0 ? std::int64_t(FEndMs) * 1000 : -1;
    if (!StartOutput())
        return false;
    FMode.store(esModePlaying);
    return true;
}

void TDecoder::ApplyVolume(std::size_t bytes)
{
    const std::uint32_t v = FVolume.load(std::memory_order_relaxed);
    std::uint32_t left = v & 0xFFFF, right = v >> 16;
    if (left == 0xFFFF && right == 0xFFFF)
        return;
    // 65535 is unity gain: scale by (v + v/32768) / 65536.
    left += left >> 15;
    right += right >> 15;
    auto* s = reinterpret_cast<std::int16_t*>(FBlock.data());
    const std::size_t n = bytes / 2;
    if (FFmtChannels == 2) {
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
    FFmtRate = FPendingRate;
    FFmtChannels = FPendingChannels;
    FRate.store(static_cast<std::int32_t>(FFmtRate));
    if (FPendingRebase) {
        // The part before is played: its time goes into the base, and the
        // count starts again at the new part's rate.
        FPendingRebase = false;
        FPartBaseUs += FramesToUs(FFramePos.load(), FPartRate);
        FPartRate = FFmtRate;
        SetWritten(0, 0);
    }
}

bool TDecoder::SwitchFormat()
{
    // The worker waited until the device was estimated to have played out
    // the old format; what the estimate missed is dropped, so that stopping
    // a sound-server stream does not wait for it. A file is finished.
    if (FPulseActive) {
        AdoptPendingFormat();
        if (!FPulse.Start(FFmtRate, FFmtChannels, FDeviceSeconds, FPulseSink)) {
            FOutputOpen = false;
            FPulseActive = false;
            return Fail(esErrOutput);
        }
        SetWritten(FFramePos.load(), 0);
        return true;
    }
    if (FLive)
        out123_drop(FAo);
    else
        out123_drain(FAo);
    out123_stop(FAo);
    AdoptPendingFormat();
    if (out123_start(FAo, FFmtRate, FFmtChannels, MPG123_ENC_SIGNED_16) != 0) {
        FOutputOpen = false;
        return Fail(esErrOutput);
    }
    FDevice.Start(FFmtRate, static_cast<std::int64_t>(FDeviceSeconds * double(FFmtRate)));
    SetWritten(FFramePos.load(), 0);
    return true;
}

bool TDecoder::DecodeBlock()
{
    if (FFormatPending) {
        if (FOutputOpen)
            return false; // the device changes its format first
        AdoptPendingFormat();
    }
    const std::size_t frameBytes = static_cast<std::size_t>(FFmtChannels) * 2;
    std::size_t want = FBlock.size() / frameBytes * frameBytes;
    if (want == 0)
        return false;
    if (FEndUs >= 0) {
        // The end limit's frame in the count's part, rounded up as a seek's.
        const std::int64_t left = UsToFrames(FEndUs - FPartBaseUs, FPartRate) - FFramePos.load();
        if (left <= 0)
            return false;
        want = std::min<std::size_t>(want, static_cast<std::size_t>(left) * frameBytes);
    }
    if (FSongEndFrame >= 0) {
        // A joined stream: the block ends with the song, the next one
        // counts for the queued song.
        if (FFramePos.load() >= FSongEndFrame)
            JoinContinued();
        const std::int64_t left = FSongEndFrame - FFramePos.load();
        if (FSongEndFrame >= 0 && left > 0)
            want = std::min<std::size_t>(want, static_cast<std::size_t>(left) * frameBytes);
    }
    for (;;) {
        size_t done = 0;
        const int rc = mpg123_read(FMh, FBlock.data(), want, &done);
        if (rc == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, enc = 0;
            mpg123_getformat(FMh, &rate, &channels, &enc);
            if (rate != FFmtRate || channels != FFmtChannels) {
                // A stream that changes its format midway. Without a device
                // the new one is taken at once. A device first plays out
                // what it holds of the old one: the worker waits for that
                // as for a song's end, with the command queue open, and
                // then starts the device again (SwitchFormat). What the
                // read gave is the end of the old format: it is played
                // first.
                FPendingRate = rate;
                FPendingChannels = channels;
                FFormatPending = true;
                FPendingRebase = true;
                if (done == 0)
                    return DecodeBlock();
            } else if (done == 0) {
                continue;
            }
        }
        if (done > 0) {
            std::size_t len = done / frameBytes * frameBytes;
            if (FSkipFrames > 0) {
                // A seek within a frame: the samples ahead of it go.
                const std::size_t drop = std::min<std::size_t>(len, static_cast<std::size_t>(FSkipFrames) * frameBytes);
                std::memmove(FBlock.data(), FBlock.data() + drop, len - drop);
                len -= drop;
                FSkipFrames -= static_cast<std::int64_t>(drop / frameBytes);
                if (len == 0 && !FFormatPending)
                    continue;
            }
            FBlockLen = len;
            FBlockOff = 0;
            return FBlockLen > 0 || DecodeBlock();
        }
        if (rc == MPG123_DONE) {
            // The queued song, if any, plays on in the same output.
            TakeQueued();
            return JoinAtEnd() && DecodeBlock();
        }
        if (rc == MPG123_OK || rc == MPG123_NEED_MORE)
            continue;
        // A broken stream ends playing; the failure stays readable.
        FLastError.store(esErrInput);
        return false;
    }
}

bool TDecoder::PlayStep()
{
    if (FBlockOff >= FBlockLen) {
        if (!DecodeBlock())
            return false;
        ApplyVolume(FBlockLen);
        if (FActiveUseCB)
            FActiveOut(FBlock.data(), 16, FFmtChannels, static_cast<std::int32_t>(FFmtRate),
                       static_cast<std::int32_t>(FBlockLen), FActiveUser);
    }
    const std::size_t frameBytes = static_cast<std::size_t>(FFmtChannels) * 2;
    if (!FOutputOpen) {
        // Callback output: no device, no pacing; the block is done.
        SetWritten(FFramePos.load() + static_cast<std::int64_t>((FBlockLen - FBlockOff) / frameBytes), 0);
        FBlockOff = FBlockLen;
        return true;
    }
    std::size_t piece = std::min(static_cast<std::size_t>(PieceFrames()) * frameBytes, FBlockLen - FBlockOff);
    if (FPulseActive) {
        piece = std::min(piece, FPulse.Writable() / frameBytes * frameBytes);
        if (piece == 0 && FPulse.Healthy())
            return true; // the worker waits for room
        if (piece == 0 || !FPulse.Write(FBlock.data() + FBlockOff, piece)) {
            FLastError.store(esErrOutput);
            return false;
        }
        FBlockOff += piece;
        TakePulseClock(FFramePos.load() + static_cast<std::int64_t>(piece / frameBytes));
        return true;
    }
    const auto before = TClock::now();
    const std::size_t played = out123_play(FAo, FBlock.data() + FBlockOff, piece);
    const auto after = TClock::now();
    if (played == 0 && piece > 0) {
        FLastError.store(esErrOutput);
        return false;
    }
    FBlockOff += played;
    const auto frames = static_cast<std::int64_t>(played / frameBytes);
    SetWritten(FFramePos.load() + frames, FLive ? Nanos(FDevice.Wrote(frames, before, after)) : 0);
    return true;
}

void TDecoder::SetWritten(std::int64_t frames, std::int64_t drainEndNs)
{
    FResumeFloor = 0;
    StoreWritten(frames, drainEndNs, 0);
}

void TDecoder::StoreWritten(std::int64_t frames, std::int64_t drainEndNs, std::int64_t floorFrames)
{
    FPosSeq.fetch_add(1);
    FFramePos.store(frames);
    FDrainEndNs.store(drainEndNs);
    FHeardFloor.store(floorFrames);
    FFrozenHeard.store(-1);
    FBaseUs.store(FPartBaseUs);
    FPosRate.store(static_cast<std::int32_t>(FPartRate));
    FPosSeq.fetch_add(1);
}

std::int64_t TDecoder::HeardMs() const
{
    std::int64_t baseUs = 0, rate = 0;
    const std::int64_t frames = HeardFrames(&baseUs, &rate);
    return rate > 0 ? (baseUs + FramesToUs(frames, rate)) / 1000 : -1;
}

std::int64_t TDecoder::HeardFrames(std::int64_t* baseUs, std::int64_t* rate) const
{
    for (;;) {
        const std::uint32_t seq = FPosSeq.load();
        if (seq & 1u) {
            std::this_thread::yield();
            continue;
        }
        const std::int64_t written = FFramePos.load();
        const std::int64_t drainEnd = FDrainEndNs.load();
        const std::int64_t floor = FHeardFloor.load();
        const std::int64_t frozen = FFrozenHeard.load();
        const std::int64_t base = FBaseUs.load();
        const std::int64_t posRate = FPosRate.load();
        if (FPosSeq.load() != seq)
            continue;
        if (baseUs)
            *baseUs = base;
        if (rate)
            *rate = posRate;
        if (frozen >= 0)
            return frozen;
        const std::int64_t leftNs = drainEnd - Nanos(TClock::now());
        if (drainEnd == 0 || leftNs <= 0)
            return written;
        const std::int64_t held = leftNs * posRate / 1000000000;
        return std::max<std::int64_t>(floor, written - held);
    }
}

} // namespace zarlo::elamp
