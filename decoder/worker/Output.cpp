// The worker's output: starting the sink (the sound server's stream where a
// server answers, libout123 otherwise and for WAV files) and the output
// procedure, ending them, play and stop, the pause of the server's stream,
// and the position published as the sound is written.
#include <algorithm>

#include "decoder/worker/Decoder.h"

namespace zarlo::elamp {

TSinkTarget TDecoder::SinkTarget() const
{
    const TSettings& s = FSettings;
    TSinkTarget target;
    target.ToFile = s.OutputMode == omFile;
    target.File = s.OutputName;
    target.Device = s.OutputDev;
    // About the room of BuffersCount blocks, within what devices take.
    const double bytesPerSec = double(FFormat.Rate) * double(FFormat.FrameBytes());
    target.Seconds =
        std::clamp(double(s.BuffersCount) * s.BufferSize / bytesPerSec, kMinDeviceSeconds, kMaxDeviceSeconds);
    return target;
}

bool TDecoder::StartSink()
{
    const TSinkTarget target = SinkTarget();
    if (target.ToFile && target.File.empty())
        return Fail(esErrOutput);
    if (!target.ToFile) {
        // The server's stream first; a libout123 device left open goes
        // (a stream kept idle from the song before means none is open).
        FOut123.Close();
        if (FPulse.Start(FFormat, target)) {
            FSink = &FPulse;
            FOutputOpen = true;
            FLive = true;
            SetWritten(FPosition.Written(), 0);
            return true;
        }
    }
    FPulse.Close();
    FSink = nullptr;
    if (!FOut123.Start(FFormat, target))
        return Fail(esErrOutput);
    FSink = &FOut123;
    FOutputOpen = true;
    FLive = FOut123.Live();
    return true;
}

bool TDecoder::StartOutput()
{
    AdoptPendingFormat(); // no device is open: the stream's format is taken now
    FLive = false;
    if (FSettings.OutputMode != omCallback && !StartSink())
        return false;
    return OutputStarted();
}

bool TDecoder::OutputStarted()
{
    const TSettings& s = FSettings;
    FDraining = false;
    FProcedure.Start(s.UseOutCB, s.OutProc, s.ActionProc, s.OutUser);
    return true;
}

void TDecoder::TakeServerClock(std::int64_t frames, bool fresh)
{
    const std::int64_t now = Nanos(TClock::now());
    const std::int64_t pendingUs = FSink->PendingMicros(fresh);
    std::int64_t drainEnd = now + pendingUs * 1000;
    if (pendingUs < 0) {
        // No figure from the server yet: the frames added play after what
        // was held before.
        const std::int64_t before = FPosition.DrainEndNs(), added = frames - FPosition.Written();
        drainEnd = std::max(now, before) + (FFormat.Rate > 0 ? added * 1000000000 / FFormat.Rate : 0);
    }
    StoreWritten(frames, drainEnd, FResumeFloor);
}

void TDecoder::SilenceServer()
{
    const std::int64_t estimate = HeardFrames();
    FSink->Silence(true);
    // Silenced, the server counts what the stream holds from the frame
    // where its sound stopped (what the sink had mixed of it is taken back).
    const std::int64_t pendingUs = FSink->PendingMicros(true);
    std::int64_t heard = estimate;
    if (pendingUs >= 0)
        heard = std::max(FResumeFloor, FPosition.Written() - pendingUs * FFormat.Rate / 1000000);
    FPosition.Freeze(heard);
}

void TDecoder::ResumeServer()
{
    const std::int64_t heard = HeardFrames();
    FSink->Silence(false);
    if (FDraining)
        FSink->PlayOutHeld(); // the end of the song held, below the start level
    // The position goes on from where it stood; the sink's own latency,
    // counted again once the stream plays, does not take it back.
    FResumeFloor = heard;
    TakeServerClock(FPosition.Written(), true);
}

void TDecoder::EndOutput(bool drain)
{
    if (FOutputOpen) {
        FSink->Finish(drain);
        FOutputOpen = false;
        SetWritten(FPosition.Written(), 0);
    }
    FProcedure.End();
}

void TDecoder::CloseDevice()
{
    FPulse.Close();
    FOut123.Close();
    FSink = nullptr;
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
        if ((FBlockOff < FBlockLen || heard != FPosition.Written()) && FSeekable.load()) {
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
        return DoResume();
    if (mode == esModeEnded && !DoInitStream())
        return false;
    FEndUs = FSettings.EndMs > 0 ? std::int64_t(FSettings.EndMs) * 1000 : -1;
    if (!StartOutput())
        return false;
    FMode.store(esModePlaying);
    return true;
}

void TDecoder::SetWritten(std::int64_t frames, std::int64_t drainEndNs)
{
    FResumeFloor = 0;
    StoreWritten(frames, drainEndNs, 0);
}

void TDecoder::StoreWritten(std::int64_t frames, std::int64_t drainEndNs, std::int64_t floorFrames)
{
    FPosition.Store(frames, drainEndNs, floorFrames, FPartBaseUs, FPartRate);
}

} // namespace zarlo::elamp
