// The worker's input: opening the file or the owner's input procedures in
// the source that claims them, the stream's facts, closing, and moving the
// decoding position (InitStream and seeks).
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "decoder/worker/Decoder.h"

namespace zarlo::elamp {

bool TDecoder::OpenSource(const TSourceKind& kind)
{
    if (FSourceKind == &kind && FSource)
        return true;
    std::unique_ptr<TSource> source = kind.Make();
    if (!source)
        return false;
    FSource = std::move(source);
    FSourceKind = &kind;
    return true;
}

bool TDecoder::OpenInput()
{
    const TSettings& s = FSettings;
    if (s.InputMode == imFile) {
        // Only regular files: a FIFO or a device would block or never end.
        struct stat st {};
        if (s.InputName.empty() || ::stat(s.InputName.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return Fail(esErrInput);
        FSeekable.store(true);
        if (!OpenSource(SourceKindFor(s.InputName)) || !FSource->OpenFile(s.InputName, FGainMode.load()))
            return Fail(esErrInput);
        return true;
    }
    if (!s.InProcs.Open || !s.InProcs.Read || !s.InProcs.Close)
        return Fail(esErrCallback);
    bool seekable = false;
    if (!OpenSource(GeneralSourceKind()) || !FSource->OpenProcs(s.InProcs, FGainMode.load(), seekable))
        return Fail(esErrInput);
    FSeekable.store(seekable);
    return true;
}

bool TDecoder::DoOpen()
{
    DoClose();
    const std::int32_t blockSize = FSettings.BufferSize;
    try {
        if (FBlock.size() != static_cast<size_t>(blockSize)) {
            FBlock.assign(static_cast<size_t>(blockSize), 0);
            FBlock.shrink_to_fit();
        }
    } catch (const std::bad_alloc&) {
        return Fail(esErrMemory);
    }
    if (!OpenInput())
        return false;
    FOpen = true;
    FFormatPending = false;
    if (!TakeStreamFacts(false)) {
        DoClose();
        return Fail(esErrInput);
    }
    if (FSettings.InputMode == imFile)
        TakeLibraryGain(FSettings.InputName);
    SetWritten(0, 0);
    FBlockLen = FBlockOff = 0;
    FMode.store(esModeOpened);
    return true;
}

bool TDecoder::TakeStreamFacts(bool joining)
{
    TSourceFacts facts;
    if (!FSource->ReadFacts(FSeekable.load(), facts))
        return false;
    const TSampleFormat format = facts.Format;
    FPendingRebase = false;
    FSkipFrames = 0;
    FPartBaseUs = 0; // published by the caller's SetWritten
    FPartRate = format.Rate;
    if (!joining) {
        FFormat = format;
        FSourceFloat = format.Float;
        FRate.store(static_cast<std::int32_t>(format.Rate));
    } else if (FOutputOpen && !FFormatPending && format.Rate == FFormat.Rate && format.Channels == FFormat.Channels) {
        // The same rate and channels: the song goes on in the device's
        // stream, in the device's encoding.
        FSourceFloat = format.Float;
    } else if (!(format == FFormat)) {
        // The device plays out the song before first (as a format change
        // midway); with none the new format is taken at once.
        FPendingFormat = format;
        FFormatPending = true;
        if (!FOutputOpen)
            AdoptPendingFormat();
    }
    FParts = std::move(facts.Parts);
    FTrimmed = facts.Trimmed;
    FSongGain = facts.Gain;
    FSongTagGain = facts.TagGain;
    FBitrate.store(facts.Bitrate);
    if (!FParts.empty()) {
        // The source counts the samples of every format alike: the length
        // is the time of each part, added up as the position is.
        FLengthMs.store(FParts.back().EndUs() / 1000);
    } else {
        const std::int64_t samples = facts.LengthSamples;
        FLengthMs.store(samples >= 0 ? samples * 1000 / format.Rate : -1);
    }
    return facts.AtStart;
}

void TDecoder::DoClose()
{
    ClearQueue();
    if (FMode.load() != esModeClosed || FOpen)
        DoStop();
    FSource->Close();
    FOpen = false;
    FFormatPending = false;
    FParts.clear();
    FPartBaseUs = 0;
    FPartRate = 0;
    FLengthMs.store(-1);
    FRate.store(0);
    SetWritten(0, 0);
    FMode.store(esModeClosed);
}

std::int64_t TDecoder::MsToFrame(std::int64_t ms) const
{
    // Rounded up, so that the frame's position read back in whole
    // milliseconds gives the same number.
    const std::int64_t rate = FFormat.Rate;
    return (ms * rate + 999) / 1000;
}

bool TDecoder::SeekFrame(std::int64_t frame)
{
    const std::int64_t got = FSource->SeekFrame(std::max<std::int64_t>(0, frame));
    if (got < 0)
        return Fail(esErrInput);
    FSkipFrames = 0;
    SetWritten(got, 0); // the caller empties a running device
    FBlockLen = FBlockOff = 0;
    FDraining = false;
    return true;
}

bool TDecoder::SeekTime(std::int64_t us)
{
    if (FParts.empty())
        return SeekFrame(MsToFrame(us / 1000));
    return SeekPart(us);
}

bool TDecoder::SeekPart(std::int64_t us)
{
    // The part that holds the time (past the end: the end), and the frame
    // in it, rounded up as MsToFrame does.
    const TFormatPart& last = FParts.back();
    us = std::clamp<std::int64_t>(us, 0, last.EndUs());
    std::size_t i = FParts.size() - 1;
    while (i > 0 && FParts[i].StartUs > us)
        --i;
    const TFormatPart& part = FParts[i];
    const std::int64_t frame = std::min(part.Samples, UsToFrames(us - part.StartUs, part.Rate));
    if (!FSource->SeekInPart(part, frame, FSkipFrames))
        return Fail(esErrInput);
    FPartBaseUs = part.StartUs;
    FPartRate = part.Rate;
    // A part in another format than the device's: the device changes
    // before the first block (DecodeBlock, SwitchFormat).
    FPendingRebase = false;
    FPendingFormat = {part.Rate, part.Channels};
    FFormatPending = !(FPendingFormat == FFormat);
    if (!FOutputOpen)
        AdoptPendingFormat();
    SetWritten(frame, 0); // the caller empties a running device
    FBlockLen = FBlockOff = 0;
    FDraining = false;
    return true;
}

bool TDecoder::DoInitStream()
{
    if (FMode.load() == esModeClosed)
        return Fail(esErrMode);
    if (FMode.load() == esModePlaying || FMode.load() == esModePaused)
        DoStop();
    if (FSeekable.load()) {
        if (!SeekTime(std::int64_t(std::max(0, FSettings.StartMs)) * 1000))
            return false;
    } else if (FPosition.Written() != 0) {
        return Fail(esErrInput); // a stream that cannot seek plays once
    }
    FMode.store(esModeReady);
    return true;
}

bool TDecoder::DoSeek(std::int64_t ms)
{
    const std::int32_t mode = FMode.load();
    if (mode == esModeClosed)
        return Fail(esErrMode);
    if (!FSeekable.load())
        return Fail(esErrNotImplemented);
    if (ms < 0)
        ms = 0;
    if (!SeekTime(ms * 1000))
        return false;
    if (FOutputOpen) {
        FSink->Drop();
        // A seek into a part of another format: the emptied device changes
        // to it at once, so that the position is the seek's from the start.
        if (FFormatPending && !SwitchFormat()) {
            EndOutput(false);
            FMode.store(esModeEnded);
            return false;
        }
    }
    if (mode == esModeOpened || mode == esModeEnded)
        FMode.store(esModeReady);
    return true;
}

void TDecoder::SetLibraryGain(const char* name, double trackDb, double albumDb)
{
    std::lock_guard<std::mutex> lk(FLibraryGainLock);
    if (!name || !*name) {
        FLibraryGains.clear();
        return;
    }
    std::erase_if(FLibraryGains, [name](const TLibraryGain& g) { return g.Name == name; });
    if (FLibraryGains.size() >= LibraryGainsKept)
        FLibraryGains.erase(FLibraryGains.begin()); // the oldest goes
    FLibraryGains.push_back({name, trackDb, albumDb});
}

float TDecoder::LibraryGainFactor(const std::string& name)
{
    const std::int32_t mode = FGainMode.load();
    if (mode == 0)
        return 1.0f;
    std::lock_guard<std::mutex> lk(FLibraryGainLock);
    for (const TLibraryGain& g : FLibraryGains)
        if (g.Name == name)
            return static_cast<float>(std::pow(10.0, (mode == 2 ? g.AlbumDb : g.TrackDb) / 20.0));
    return 1.0f;
}

} // namespace zarlo::elamp
