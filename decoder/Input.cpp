// Input: opening a file or the owner's input procedures, closing, and
// moving the decoding position (InitStream and seeks).
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include "decoder/Decoder.h"

namespace zarlo::elamp {

mpg123_ssize_t TDecoder::ReadCB(void* h, void* buf, size_t n)
{
    auto* d = static_cast<TDecoder*>(h);
    const std::int32_t want = static_cast<std::int32_t>(std::min<size_t>(n, INT32_MAX));
    std::int32_t got = 0;
    if (!ESTrue(d->FRdRead(d->FRdUser, d->FInUserData, buf, want, &got)))
        return -1;
    if (got < 0 || got > want)
        return -1;
    return got;
}

off_t TDecoder::SeekCB(void* h, off_t offset, int whence)
{
    auto* d = static_cast<TDecoder*>(h);
    if (!d->FRdSeek || !d->FSeekable.load())
        return -1;
    if (offset > INT32_MAX || offset < INT32_MIN)
        return -1;
    std::int32_t pos = static_cast<std::int32_t>(offset);
    const std::int32_t mode = whence == SEEK_CUR ? esSeekCur : whence == SEEK_END ? esSeekEnd : esSeekSet;
    if (!ESTrue(d->FRdSeek(d->FRdUser, d->FInUserData, &pos, mode)) || pos < 0)
        return -1;
    return pos;
}

void TDecoder::CleanupCB(void* h)
{
    auto* d = static_cast<TDecoder*>(h);
    if (d->FInOpened && d->FRdClose)
        d->FRdClose(d->FRdUser, d->FInUserData);
    d->FInOpened = false;
}

bool TDecoder::DoOpen()
{
    DoClose();
    const std::int32_t blockSize = FBufferSize;
    try {
        if (FBlock.size() != static_cast<size_t>(blockSize)) {
            FBlock.assign(static_cast<size_t>(blockSize), 0);
            FBlock.shrink_to_fit();
        }
    } catch (const std::bad_alloc&) {
        return Fail(esErrMemory);
    }
    int rc = MPG123_ERR;
    if (FInputMode == imFile) {
        // Only regular files: a FIFO or a device would block or never end.
        struct stat st {};
        if (FInputName.empty() || ::stat(FInputName.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return Fail(esErrInput);
        FSeekable.store(true);
        rc = OpenFileInput(FInputName) ? MPG123_OK : MPG123_ERR;
    } else {
        if (!FInOpen || !FInRead || !FInClose)
            return Fail(esErrCallback);
        FRdClose = FInClose;
        FRdSeek = FInSeek;
        FRdRead = FInRead;
        FRdUser = FInUser;
        std::int32_t ud = 0;
        ESByteBool canSeek = 0;
        if (!ESTrue(FInOpen(FInUser, &ud, &canSeek)))
            return Fail(esErrInput);
        FInUserData = ud;
        FInOpened = true;
        FSeekable.store(canSeek != 0 && FInSeek != nullptr);
        mpg123_param(FMh, MPG123_RVA, FGainMode.load(), 0.0);
        mpg123_param(FMh, MPG123_ADD_FLAGS, MPG123_GAPLESS, 0.0); // see TakeStreamFacts
        mpg123_replace_reader_handle(FMh, &ReadCB, &SeekCB, &CleanupCB);
        rc = mpg123_open_handle(FMh, this);
        if (rc != MPG123_OK)
            CleanupCB(this);
        std::int32_t size = 0;
        if (rc == MPG123_OK && FInGetSize && ESTrue(FInGetSize(FInUser, ud, &size)) && size > 0)
            mpg123_set_filesize(FMh, size);
    }
    if (rc != MPG123_OK)
        return Fail(esErrInput);
    FOpen = true;
    FFormatPending = false;
    if (!TakeStreamFacts(false)) {
        DoClose();
        return Fail(esErrInput);
    }
    SetWritten(0, 0);
    FBlockLen = FBlockOff = 0;
    FMode.store(esModeOpened);
    return true;
}

bool TDecoder::TakeStreamFacts(bool joining)
{
    long rate = 0;
    int channels = 0, enc = 0;
    if (mpg123_getformat(FMh, &rate, &channels, &enc) != MPG123_OK || rate <= 0 || channels <= 0)
        return false;
    FPendingRebase = false;
    FSkipFrames = 0;
    FPartBaseUs = 0; // published by the caller's SetWritten
    FPartRate = rate;
    if (!joining) {
        FFmtRate = rate;
        FFmtChannels = channels;
        FRate.store(static_cast<std::int32_t>(rate));
    } else if (rate != FFmtRate || channels != FFmtChannels) {
        // The device plays out the song before first (as a format change
        // midway); with none the new format is taken at once.
        FPendingRate = rate;
        FPendingChannels = channels;
        FFormatPending = true;
        if (!FOutputOpen)
            AdoptPendingFormat();
    }
    // The exact length needs a pass over the stream; without seeking the
    // header's estimate is what there is.
    FParts.clear();
    mpg123_frameinfo info{};
    if (FSeekable.load()) {
        mpg123_scan(FMh);
        // The bit rate of the first frame, read before the map moves on.
        FBitrate.store(mpg123_info(FMh, &info) == MPG123_OK ? info.bitrate : 0);
        FParts = MapFormatParts(FMh);
        // A gapless header describes the first part only, and libmpg123
        // would trim the stream's end in samples of mixed formats: such a
        // stream plays untrimmed, frame for frame as mapped.
        if (!FParts.empty())
            mpg123_param(FMh, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0);
    }
    if (!FParts.empty()) {
        // libmpg123 counts the samples of every format alike: the length
        // is the time of each part, added up as the position is.
        const TFormatPart& last = FParts.back();
        FLengthMs.store(last.EndUs() / 1000);
    } else {
        const off_t samples = mpg123_length(FMh);
        FLengthMs.store(samples >= 0 ? static_cast<std::int64_t>(samples) * 1000 / rate : -1);
    }
    if (!FSeekable.load())
        FBitrate.store(mpg123_info(FMh, &info) == MPG123_OK ? info.bitrate : 0);
    LevelWithoutAlbumGain();
    return !FSeekable.load() || mpg123_seek(FMh, 0, SEEK_SET) >= 0;
}

void TDecoder::LevelWithoutAlbumGain()
{
    // libmpg123's album mode leaves a song that has no album value at its
    // own loudness; its track value levels it then, as listeners expect.
    if (FGainMode.load() != MPG123_RVA_ALBUM)
        return;
    double base = 0, really = 0, gainDb = 0;
    if (mpg123_getvolume(FMh, &base, &really, &gainDb) != MPG123_OK || gainDb != 0.0)
        return;
    mpg123_id3v1* v1 = nullptr;
    mpg123_id3v2* v2 = nullptr;
    if (mpg123_id3(FMh, &v1, &v2) == MPG123_OK && v2) {
        // An album value of 0 dB is a value.
        for (size_t i = 0; i < v2->extras; ++i)
            if (v2->extra[i].description.p && std::strcmp(v2->extra[i].description.p, "replaygain_album_gain") == 0)
                return;
    }
    mpg123_param(FMh, MPG123_RVA, MPG123_RVA_MIX, 0.0);
    mpg123_volume_change(FMh, 0.0); // takes the gain now
}

void TDecoder::DoClose()
{
    ClearQueue();
    if (FMode.load() != esModeClosed || FOpen)
        DoStop();
    if (FOpen)
        mpg123_close(FMh); // calls the input close procedure
    if (FInOpened)
        CleanupCB(this);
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
    const std::int64_t rate = FFmtRate;
    return (ms * rate + 999) / 1000;
}

bool TDecoder::SeekFrame(std::int64_t frame)
{
    if (frame < 0)
        frame = 0;
    if (FContinued && !ReopenSong())
        return Fail(esErrInput);
    // A position past the end lands at the end.
    const off_t length = mpg123_length(FMh);
    if (length >= 0 && frame > length)
        frame = length;
    const off_t got = mpg123_seek(FMh, static_cast<off_t>(frame), SEEK_SET);
    if (got < 0)
        return Fail(esErrInput);
    FSkipFrames = 0;
    SetWritten(got, 0); // the caller empties a running device
    FBlockLen = FBlockOff = 0;
    FDraining = false;
    return true;
}

std::vector<TFormatPart> TDecoder::MapFormatParts(mpg123_handle* mh)
{
    // The frames' headers, read without decoding: a new part starts where
    // the rate, the channels or the samples per frame change.
    std::vector<TFormatPart> parts;
    if (mpg123_seek(mh, 0, SEEK_SET) < 0)
        return parts;
    auto take = [&parts, mh](std::int64_t frame) {
        mpg123_frameinfo info{};
        if (mpg123_info(mh, &info) != MPG123_OK || info.rate <= 0)
            return false;
        const int channels = info.mode == MPG123_M_MONO ? 1 : 2;
        const int spf = mpg123_spf(mh);
        if (spf <= 0)
            return false;
        if (parts.empty() || parts.back().Rate != info.rate || parts.back().Channels != channels ||
            parts.back().SamplesPerFrame != spf)
            parts.push_back({frame, 0, 0, 0, info.rate, channels, spf});
        ++parts.back().Frames;
        return true;
    };
    // The seek read the first frame.
    if (mpg123_tellframe(mh) != 0 || !take(0))
        return {};
    for (;;) {
        const int rc = mpg123_framebyframe_next(mh);
        if (rc == MPG123_DONE)
            break;
        if ((rc != MPG123_OK && rc != MPG123_NEW_FORMAT) || !take(mpg123_tellframe(mh)))
            return {};
    }
    if (parts.size() < 2)
        return {};
    std::int64_t us = 0;
    for (auto& part : parts) {
        part.Samples = part.Frames * part.SamplesPerFrame;
        part.StartUs = us;
        us += FramesToUs(part.Samples, part.Rate);
    }
    return parts;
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
    if (mpg123_seek_frame(FMh, static_cast<off_t>(part.FirstFrame + frame / part.SamplesPerFrame), SEEK_SET) < 0)
        return Fail(esErrInput);
    FSkipFrames = frame % part.SamplesPerFrame;
    FPartBaseUs = part.StartUs;
    FPartRate = part.Rate;
    // A part in another format than the device's: the device changes
    // before the first block (DecodeBlock, SwitchFormat).
    FPendingRebase = false;
    FFormatPending = part.Rate != FFmtRate || part.Channels != FFmtChannels;
    FPendingRate = part.Rate;
    FPendingChannels = part.Channels;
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
        if (!SeekTime(std::int64_t(std::max(0, FStartMs)) * 1000))
            return false;
    } else if (FFramePos.load() != 0) {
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
        if (FPulseActive)
            FPulse.Flush();
        else
            out123_drop(FAo);
        FDevice.Empty();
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

} // namespace zarlo::elamp
