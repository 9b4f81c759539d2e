// The FLAC source: libFLAC's stream decoder on the module's byte input.
#include "decoder/sources/FlacSource.h"

#include <FLAC/export.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace zarlo::elamp {

// The handle goes last, after Close. FDec is still null when Make could not create a decoder.
TFlacSource::~TFlacSource()
{
    Close();
    if (FDec)
        FLAC__stream_decoder_delete(FDec);
}

std::unique_ptr<TSource> TFlacSource::Make()
{
    auto source = std::make_unique<TFlacSource>();
    source->FDec = FLAC__stream_decoder_new();
    if (!source->FDec)
        return nullptr;
    return source;
}

// ---------------------------------------------------------- the callbacks

FLAC__StreamDecoderReadStatus TFlacSource::ReadCB(const FLAC__StreamDecoder*, FLAC__byte buf[], size_t* n, void* h)
{
    auto* s = static_cast<TFlacSource*>(h);
    // n holds the buffer's size on the way in and the count read on the way out. libFLAC has to be
    // told a failure from the end, so -1 aborts the decoding while 0 ends the stream.
    const long got = s->FInput.Read(buf, *n);
    if (got < 0) {
        *n = 0;
        return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    }
    *n = static_cast<size_t>(got);
    return got == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

FLAC__StreamDecoderSeekStatus TFlacSource::SeekCB(const FLAC__StreamDecoder*, FLAC__uint64 offset, void* h)
{
    auto* s = static_cast<TFlacSource*>(h);
    // Unsupported says that the input can't seek at all; an error is kept for a seek that was
    // tried and failed.
    if (!s->FInput.Seekable())
        return FLAC__STREAM_DECODER_SEEK_STATUS_UNSUPPORTED;
    return s->FInput.Seek(static_cast<std::int64_t>(offset), SEEK_SET) < 0 ? FLAC__STREAM_DECODER_SEEK_STATUS_ERROR
                                                                           : FLAC__STREAM_DECODER_SEEK_STATUS_OK;
}

FLAC__StreamDecoderTellStatus TFlacSource::TellCB(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* h)
{
    auto* s = static_cast<TFlacSource*>(h);
    const std::int64_t at = s->FInput.Tell();
    if (at < 0)
        return FLAC__STREAM_DECODER_TELL_STATUS_UNSUPPORTED;
    *offset = static_cast<FLAC__uint64>(at);
    return FLAC__STREAM_DECODER_TELL_STATUS_OK;
}

FLAC__StreamDecoderLengthStatus TFlacSource::LengthCB(const FLAC__StreamDecoder*, FLAC__uint64* length, void* h)
{
    auto* s = static_cast<TFlacSource*>(h);
    // An unknown size is reported as unsupported, so that libFLAC does not take -1, cast to
    // unsigned, for a huge length.
    const std::int64_t size = s->FInput.Size();
    if (size < 0)
        return FLAC__STREAM_DECODER_LENGTH_STATUS_UNSUPPORTED;
    *length = static_cast<FLAC__uint64>(size);
    return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
}

FLAC__bool TFlacSource::EofCB(const FLAC__StreamDecoder*, void* h)
{
    return static_cast<TFlacSource*>(h)->FInput.AtEnd();
}

// libFLAC calls this from within process_single and also from within seek_absolute. Each block is
// appended to FPending, which Read then empties.
FLAC__StreamDecoderWriteStatus TFlacSource::WriteCB(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                    const FLAC__int32* const channels[], void* h)
{
    auto* s = static_cast<TFlacSource*>(h);
    const int want = s->FFormat.Channels;
    // The frame's own depth scales its samples, with STREAMINFO's as the fallback. The output type
    // stays the one chosen in MetadataCB, so FPending never mixes sample types.
    const unsigned bits = frame->header.bits_per_sample ? frame->header.bits_per_sample : unsigned(s->FBits);
    // A frame with fewer channels than the format would make the loops below read past the
    // channels array. Extra channels are left out.
    if (want <= 0 || frame->header.channels < unsigned(want) || bits == 0 || bits > 32)
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    // What is left unread stays ahead of the new frame.
    if (s->FPendingOff > 0) {
        s->FPending.erase(s->FPending.begin(), s->FPending.begin() + static_cast<long>(s->FPendingOff));
        s->FPendingOff = 0;
    }
    const std::size_t base = s->FPending.size();
    // A sample here is one channel's value: a stereo block of 4096 makes 8192 of them, 16384 bytes
    // as 16-bit output.
    const std::size_t samples = std::size_t(frame->header.blocksize) * std::size_t(want);
    s->FPending.resize(base + samples * s->FFormat.SampleBytes());
    if (s->FFormat.Float) {
        auto* out = reinterpret_cast<float*>(s->FPending.data() + base);
        // libFLAC gives one array per channel; the inner loop over the channels interleaves them,
        // left before right for stereo.
        for (unsigned i = 0; i < frame->header.blocksize; ++i)
            for (int c = 0; c < want; ++c)
                *out++ = ToFloat(channels[c][i], int(bits));
    } else {
        auto* out = reinterpret_cast<std::int16_t*>(s->FPending.data() + base);
        for (unsigned i = 0; i < frame->header.blocksize; ++i)
            for (int c = 0; c < want; ++c)
                *out++ = From(channels[c][i], int(bits));
    }
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void TFlacSource::MetadataCB(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* meta, void* h)
{
    auto* s = static_cast<TFlacSource*>(h);
    if (meta->type == FLAC__METADATA_TYPE_VORBIS_COMMENT) {
        const auto& vc = meta->data.vorbis_comment;
        // The entries are passed on with their stored length, so nothing depends on a terminating
        // zero.
        for (FLAC__uint32 i = 0; i < vc.num_comments; ++i)
            s->FLoudness.NoteComment({reinterpret_cast<const char*>(vc.comments[i].entry), vc.comments[i].length});
        return;
    }
    if (meta->type != FLAC__METADATA_TYPE_STREAMINFO)
        return;
    const auto& info = meta->data.stream_info;
    s->FBits = static_cast<int>(info.bits_per_sample);
    s->FFormat = FormatOf(static_cast<long>(info.sample_rate), static_cast<int>(info.channels), s->FBits);
    // STREAMINFO writes an unknown sample count as 0. It becomes -1 here, and SeekFrame then
    // leaves out its check against the end.
    s->FLength = info.total_samples ? static_cast<std::int64_t>(info.total_samples) : -1;
}

// ---------------------------------------------------------------- opening

bool TFlacSource::StartDecoder()
{
    FBits = 0;
    FPending.clear();
    FPendingOff = 0;
    // The settings are made on every start: libFLAC takes them only before init, and finish sets
    // them back to their defaults. MD5 checking could not hold across seeks anyway.
    FLAC__stream_decoder_set_md5_checking(FDec, false);
    // The Vorbis comment block holds the ReplayGain values.
    FLAC__stream_decoder_set_metadata_respond(FDec, FLAC__METADATA_TYPE_VORBIS_COMMENT);
    // FLAC in Ogg starts with an Ogg page.
    unsigned char head[4] = {};
    const bool ogg = FInput.Read(head, 4) == 4 && std::memcmp(head, "OggS", 4) == 0;
    // The four bytes just read belong to the stream, so the input goes back to its start before
    // libFLAC reads. An input that can't seek therefore fails to open here.
    if (FInput.Seek(0, SEEK_SET) != 0)
        return false;
    // This value stands when the stream is Ogg but libFLAC was built without Ogg: neither init
    // runs, and the check below fails the start.
    FLAC__StreamDecoderInitStatus rc = FLAC__STREAM_DECODER_INIT_STATUS_UNSUPPORTED_CONTAINER;
    if (ogg && FLAC_API_SUPPORTS_OGG_FLAC)
        rc = FLAC__stream_decoder_init_ogg_stream(FDec, &ReadCB, &SeekCB, &TellCB, &LengthCB, &EofCB, &WriteCB,
                                                  &MetadataCB, &ErrorCB, this);
    else if (!ogg)
        rc = FLAC__stream_decoder_init_stream(FDec, &ReadCB, &SeekCB, &TellCB, &LengthCB, &EofCB, &WriteCB, &MetadataCB,
                                              &ErrorCB, this);
    if (rc != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        return false;
    // Up to the first audio frame: the format is known before a read.
    return FLAC__stream_decoder_process_until_end_of_metadata(FDec);
}

// ------------------------------------------------------ reading and seeking

TReadResult TFlacSource::Read(unsigned char* buf, std::size_t bytes, std::size_t& done)
{
    done = 0;
    const std::size_t frameBytes = FFormat.FrameBytes();
    // One process_single call may yield no samples, for example when it handles metadata or meets
    // the end, so the loop goes on until WriteCB has left some or the stream ends or fails.
    while (FPendingOff >= FPending.size()) {
        FPending.clear();
        FPendingOff = 0;
        if (FAtEnd || FLAC__stream_decoder_get_state(FDec) == FLAC__STREAM_DECODER_END_OF_STREAM)
            return TReadResult::End;
        if (!FLAC__stream_decoder_process_single(FDec))
            return FLAC__stream_decoder_get_state(FDec) == FLAC__STREAM_DECODER_END_OF_STREAM ? TReadResult::End
                                                                                              : TReadResult::Failed;
    }
    // Only whole frames are handed out: with 4-byte frames and room for 4098 bytes, at most 1024
    // frames (4096 bytes) are copied. The rest waits in FPending for the next call.
    const std::size_t frames = std::min(bytes / frameBytes, (FPending.size() - FPendingOff) / frameBytes);
    std::memcpy(buf, FPending.data() + FPendingOff, frames * frameBytes);
    FPendingOff += frames * frameBytes;
    done = frames * frameBytes;
    return TReadResult::Samples;
}

std::int64_t TFlacSource::SeekFrame(std::int64_t frame)
{
    // Old samples must go before the seek and not after it, because seek_absolute itself delivers
    // the first block at the target through WriteCB.
    FPending.clear();
    FPendingOff = 0;
    FAtEnd = false;
    // libFLAC refuses a target at or past the end, so it is not asked. With a length of 1000,
    // frames 1000 and 5000 both return 1000, and FAtEnd makes Read report the end until the next
    // seek.
    if (FLength >= 0 && frame >= FLength) {
        FAtEnd = true;
        return FLength;
    }
    if (!FLAC__stream_decoder_seek_absolute(FDec, static_cast<FLAC__uint64>(frame))) {
        // After a failed seek the decoder stays in its error state and decodes nothing more until
        // it is flushed.
        if (FLAC__stream_decoder_get_state(FDec) == FLAC__STREAM_DECODER_SEEK_ERROR)
            FLAC__stream_decoder_flush(FDec);
        return -1;
    }
    return frame;
}

void TFlacSource::StopDecoder()
{
    // finish ends the stream but keeps the handle, which StartDecoder can init again; only the
    // destructor deletes it.
    if (FDec && FLAC__stream_decoder_get_state(FDec) != FLAC__STREAM_DECODER_UNINITIALIZED)
        FLAC__stream_decoder_finish(FDec);
    FPending.clear();
    FPendingOff = 0;
}

} // namespace zarlo::elamp
