// The Opus source: libopusfile on the module's byte input.
#include "decoder/sources/OpusSource.h"

#include <algorithm>
#include <climits>

namespace zarlo::elamp {

namespace {

int InputRead(void* h, unsigned char* buf, int n)
{
    // libopusfile takes a positive count as bytes read, 0 as the end and a negative value as a
    // failure, so the input's result passes through unchanged.
    return static_cast<int>(static_cast<TByteInput*>(h)->Read(buf, static_cast<std::size_t>(n)));
}
// libopusfile wants 0 for success here, not the new position, so a seek that lands on byte 500
// still returns 0.
int InputSeek(void* h, opus_int64 offset, int whence)
{
    return static_cast<TByteInput*>(h)->Seek(offset, whence) >= 0 ? 0 : -1;
}
opus_int64 InputTell(void* h) { return static_cast<TByteInput*>(h)->Tell(); }

} // namespace

bool TOpusSource::StartDecoder()
{
    const bool seekable = FInput.Seekable();
    // Without a seek callback libopusfile treats the input as a forward-only stream. The close
    // callback stays null, so op_free leaves FInput open.
    const OpusFileCallbacks cb = {&InputRead, seekable ? &InputSeek : nullptr, seekable ? &InputTell : nullptr,
                                  nullptr};
    int err = 0;
    FOf = op_open_callbacks(&FInput, &cb, nullptr, 0, &err);
    if (!FOf)
        return false;
    FFormat = {48000, 2};
    // The total can only be had from a seekable stream. -1 means the length is unknown, and
    // SeekFrame then skips its check against the end.
    const ogg_int64_t total = op_seekable(FOf) ? op_pcm_total(FOf, -1) : -1;
    FLength = total >= 0 ? total : -1;
    const opus_int32 bitrate = op_bitrate(FOf, -1);
    // From bits to kilobits per second: 128000 gives 128. An error code, as for an unseekable
    // stream, gives 0.
    FBitrate = bitrate > 0 ? static_cast<std::int32_t>(bitrate / 1000) : 0;
    // The header's output gain is applied by libopusfile itself; the R128
    // gains of the tags are relative to it.
    if (const OpusTags* tags = op_tags(FOf, -1))
        for (int i = 0; i < tags->comments; ++i)
            FLoudness.NoteComment({tags->user_comments[i], static_cast<std::size_t>(tags->comment_lengths[i])});
    return true;
}

TReadResult TOpusSource::Read(unsigned char* buf, std::size_t bytes, std::size_t& done)
{
    done = 0;
    if (FAtEnd)
        return TReadResult::End;
    // op_read_stereo counts the values of both channels: 4096 bytes are 1024 frames, passed as
    // 2048. The cap on the frames keeps the doubled count within an int.
    const int samples = static_cast<int>(std::min<std::size_t>(bytes / 4, INT_MAX / 4) * 2);
    const int got = op_read_stereo(FOf, reinterpret_cast<opus_int16*>(buf), samples);
    if (got == 0)
        return TReadResult::End;
    // done is still 0 here, so a caller must not take an empty Samples result for the end.
    if (got == OP_HOLE)
        return TReadResult::Samples; // a gap in the data: decoding goes on
    if (got < 0)
        return TReadResult::Failed;
    // got counts samples per channel, so 960 of them fill 3840 bytes.
    done = static_cast<std::size_t>(got) * FFormat.FrameBytes();
    return TReadResult::Samples;
}

std::int64_t TOpusSource::SeekFrame(std::int64_t frame)
{
    FAtEnd = false;
    // A seek to the end or past it leaves the decoder where it is; FAtEnd makes Read report the
    // end until another seek clears it.
    if (FLength >= 0 && frame >= FLength) {
        FAtEnd = true;
        return FLength;
    }
    return op_pcm_seek(FOf, frame) == 0 ? frame : -1;
}

void TOpusSource::StopDecoder()
{
    if (FOf)
        op_free(FOf);
    FOf = nullptr;
}

} // namespace zarlo::elamp
