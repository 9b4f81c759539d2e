// The Ogg Vorbis source: libvorbisfile on the module's byte input.
#include "decoder/sources/VorbisSource.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace zarlo::elamp {

namespace {

std::size_t InputRead(void* buf, std::size_t size, std::size_t n, void* h)
{
    const long got = static_cast<TByteInput*>(h)->Read(buf, size * n);
    // Follows fread: the result counts whole items, not bytes, and a failed read gives 0 just as
    // the end does. The test of size also keeps the division from a zero.
    return got <= 0 || size == 0 ? 0 : static_cast<std::size_t>(got) / size;
}
int InputSeek(void* h, ogg_int64_t offset, int whence)
{
    return static_cast<TByteInput*>(h)->Seek(offset, whence) >= 0 ? 0 : -1;
}
long InputTell(void* h) { return static_cast<long>(static_cast<TByteInput*>(h)->Tell()); }

} // namespace

bool TVorbisSource::StartDecoder()
{
    const bool seekable = FInput.Seekable();
    // Without a seek procedure libvorbisfile treats the stream as unseekable. The close procedure
    // stays null because FInput belongs to this object and is closed by Close.
    const ov_callbacks cb = {&InputRead, seekable ? &InputSeek : nullptr, nullptr, seekable ? &InputTell : nullptr};
    if (ov_open_callbacks(&FInput, &FVf, nullptr, 0, cb) != 0)
        return false;
    // Set once the open has succeeded, and before the checks that can still fail, so that
    // StopDecoder clears FVf exactly when there is something to clear.
    FOpen = true;
    // No link has this number, so the first Read always compares its link's format with FFormat.
    FLink = -1;
    FStash.clear();
    const vorbis_info* info = ov_info(&FVf, -1);
    if (!info)
        return false;
    FFormat = {info->rate, info->channels};
    const ogg_int64_t total = ov_seekable(&FVf) ? ov_pcm_total(&FVf, -1) : -1;
    FLength = total >= 0 ? total : -1;
    const long bitrate = ov_seekable(&FVf) ? ov_bitrate(&FVf, -1) : info->bitrate_nominal;
    FBitrate = bitrate > 0 ? static_cast<std::int32_t>(bitrate / 1000) : 0;
    if (const vorbis_comment* vc = ov_comment(&FVf, -1))
        for (int i = 0; i < vc->comments; ++i)
            FLoudness.NoteComment({vc->user_comments[i], static_cast<std::size_t>(vc->comment_lengths[i])});
    return true;
}

TReadResult TVorbisSource::Read(unsigned char* buf, std::size_t bytes, std::size_t& done)
{
    done = 0;
    if (FAtEnd)
        return TReadResult::End;
    const std::size_t frameBytes = FFormat.FrameBytes();
    if (!FStash.empty()) {
        // Whole frames only: with 4-byte frames, room for 4099 bytes takes 4096. What doesn't fit
        // stays in the stash for the next calls, and nothing new is decoded until it is empty.
        done = std::min(bytes / frameBytes * frameBytes, FStash.size());
        std::copy(FStash.begin(), FStash.begin() + static_cast<long>(done), buf);
        FStash.erase(FStash.begin(), FStash.begin() + static_cast<long>(done));
        return TReadResult::Samples;
    }
    bytes = std::min<std::size_t>(bytes, INT_MAX) / frameBytes * frameBytes;
    int link = 0;
    // The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples.
    const long got = ov_read(&FVf, reinterpret_cast<char*>(buf), static_cast<int>(bytes), 0, 2, 1, &link);
    if (got == 0)
        return TReadResult::End;
    if (got == OV_HOLE)
        return TReadResult::Samples; // a gap in the data: decoding goes on
    if (got < 0)
        return TReadResult::Failed;
    if (link != FLink) {
        FLink = link;
        const vorbis_info* info = ov_info(&FVf, link);
        if (info && (info->rate != FFormat.Rate || info->channels != FFormat.Channels)) {
            // A link in another format (refused above two channels): its
            // samples follow the change.
            if (info->channels > 2)
                return TReadResult::Failed;
            // The new link's samples are already in buf when the change shows. They move to the
            // stash and done stays 0, so the caller learns of the new format before it gets any of
            // them.
            FFormat = {info->rate, info->channels};
            FStash.assign(buf, buf + got);
            return TReadResult::NewFormat;
        }
    }
    done = static_cast<std::size_t>(got);
    return TReadResult::Samples;
}

std::int64_t TVorbisSource::SeekFrame(std::int64_t frame)
{
    FAtEnd = false;
    // The end is only noted here and the library isn't moved. Read tests FAtEnd before the stash,
    // so old samples can't come out; the next seek inside the stream drops them.
    if (FLength >= 0 && frame >= FLength) {
        FAtEnd = true;
        return FLength;
    }
    FStash.clear();
    return ov_pcm_seek(&FVf, frame) == 0 ? frame : -1;
}

void TVorbisSource::StopDecoder()
{
    if (FOpen)
        ov_clear(&FVf);
    FOpen = false;
    FStash.clear();
}

} // namespace zarlo::elamp
