// The MP4 source: libavformat's demuxer on the module's byte input,
// libavcodec's decoder and libswresample's conversion to 16-bit samples.
#include "decoder/sources/Mp4Source.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace zarlo::elamp {

namespace {

int InputRead(void* h, std::uint8_t* buf, int n)
{
    const long got = static_cast<TByteInput*>(h)->Read(buf, static_cast<std::size_t>(n));
    return got < 0 ? AVERROR(EIO) : got == 0 ? AVERROR_EOF : static_cast<int>(got);
}

std::int64_t InputSeek(void* h, std::int64_t offset, int whence)
{
    auto* in = static_cast<TByteInput*>(h);
    if (whence == AVSEEK_SIZE)
        return in->Size();
    return in->Seek(offset, whence & ~AVSEEK_FORCE);
}

} // namespace

std::unique_ptr<TSource> TMp4Source::Make()
{
    av_log_set_level(AV_LOG_QUIET);
    return std::make_unique<TMp4Source>();
}

bool TMp4Source::StartDecoder()
{
    constexpr int kBufferSize = 32768;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
    if (!buffer)
        return false;
    FIo = avio_alloc_context(buffer, kBufferSize, 0, &FInput, &InputRead, nullptr,
                             FInput.Seekable() ? &InputSeek : nullptr);
    if (!FIo) {
        av_free(buffer);
        return false;
    }
    FFmt = avformat_alloc_context();
    if (!FFmt)
        return false;
    FFmt->pb = FIo;
    FFmt->flags |= AVFMT_FLAG_CUSTOM_IO;
    const AVInputFormat* mov = av_find_input_format("mov");
    if (avformat_open_input(&FFmt, nullptr, mov, nullptr) < 0) {
        FFmt = nullptr; // freed by the failed open
        return false;
    }
    if (avformat_find_stream_info(FFmt, nullptr) < 0)
        return false;
    FStream = av_find_best_stream(FFmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (FStream < 0 || !OpenCodec())
        return false;
    const AVStream* st = FFmt->streams[FStream];
    if (st->duration > 0)
        FLength = av_rescale_q(st->duration, st->time_base, AVRational{1, static_cast<int>(FFormat.Rate)});
    else if (FFmt->duration > 0)
        FLength = av_rescale(FFmt->duration, FFormat.Rate, AV_TIME_BASE);
    FBitrate = static_cast<std::int32_t>(FFmt->bit_rate / 1000);
    // The freeform atoms "----:com.apple.iTunes:replaygain_..." come as the
    // file's metadata of their names (looked up in any letter case).
    for (const char* name :
         {"replaygain_track_gain", "replaygain_album_gain", "replaygain_track_peak", "replaygain_album_peak"})
        if (const AVDictionaryEntry* e = av_dict_get(FFmt->metadata, name, nullptr, 0); e && e->value)
            FLoudness.Note(name, e->value);
    FPacket = av_packet_alloc();
    FFrame = av_frame_alloc();
    FFlushed = FEnded = FFailed = false;
    FNextSample = 0;
    FSkipTo = -1;
    return FPacket && FFrame;
}

bool TMp4Source::OpenCodec()
{
    const AVCodecParameters* par = FFmt->streams[FStream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (!codec || par->sample_rate <= 0 || par->ch_layout.nb_channels <= 0)
        return false;
    FCodec = avcodec_alloc_context3(codec);
    if (!FCodec || avcodec_parameters_to_context(FCodec, par) < 0 || avcodec_open2(FCodec, codec, nullptr) < 0)
        return false;
    const int channels = std::min(2, FCodec->ch_layout.nb_channels);
    // A lossless stream of more than 16 bits (ALAC of 24 or 32) as floating
    // point; the others, AAC among them, as 16-bit samples.
    const int bits = std::max(FCodec->bits_per_raw_sample, par->bits_per_raw_sample);
    FFormat = FormatOf(FCodec->sample_rate, channels, par->codec_id == AV_CODEC_ID_AAC ? 16 : bits);
    AVChannelLayout out{};
    av_channel_layout_default(&out, channels);
    const int rc =
        swr_alloc_set_opts2(&FSwr, &out, FFormat.Float ? AV_SAMPLE_FMT_FLT : AV_SAMPLE_FMT_S16, FCodec->sample_rate,
                            &FCodec->ch_layout, FCodec->sample_fmt, FCodec->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&out);
    return rc >= 0 && swr_init(FSwr) >= 0;
}

// ------------------------------------------------------ reading and seeking

bool TMp4Source::TakeFrame()
{
    const int n = FFrame->nb_samples;
    const std::int64_t first = FFrame->best_effort_timestamp != AV_NOPTS_VALUE
                                   ? av_rescale_q(FFrame->best_effort_timestamp, FFmt->streams[FStream]->time_base,
                                                  AVRational{1, static_cast<int>(FFormat.Rate)})
                                   : FNextSample;
    FNextSample = first + n;
    const std::size_t frameBytes = FFormat.FrameBytes();
    FPending.resize(static_cast<std::size_t>(n) * frameBytes);
    auto* out = FPending.data();
    const int got = swr_convert(FSwr, &out, n, const_cast<const std::uint8_t**>(FFrame->extended_data), n);
    av_frame_unref(FFrame);
    if (got < 0)
        return false;
    // The encoder's padding past the length the file gives (its edit list)
    // goes too.
    std::int64_t keep = got;
    if (FLength >= 0)
        keep = std::clamp<std::int64_t>(FLength - first, 0, got);
    FPending.resize(static_cast<std::size_t>(keep) * frameBytes);
    FPendingOff = 0;
    if (FSkipTo >= 0) {
        // After a seek: the samples ahead of the one asked for go.
        const std::int64_t drop = std::clamp<std::int64_t>(FSkipTo - first, 0, keep);
        FPendingOff = static_cast<std::size_t>(drop) * frameBytes;
        if (drop < keep)
            FSkipTo = -1;
    }
    return true;
}

bool TMp4Source::DecodeFrame()
{
    for (;;) {
        const int rc = avcodec_receive_frame(FCodec, FFrame);
        if (rc == 0)
            return TakeFrame() || (FFailed = true, false);
        if (rc == AVERROR_EOF) {
            FEnded = true;
            return false;
        }
        if (rc != AVERROR(EAGAIN)) {
            FFailed = true;
            return false;
        }
        const int read = av_read_frame(FFmt, FPacket);
        if (read < 0) {
            // The end, or a broken file: what the decoder holds comes out.
            if (FFlushed) {
                FEnded = true;
                return false;
            }
            FFlushed = true;
            avcodec_send_packet(FCodec, nullptr);
            continue;
        }
        // A packet the decoder refuses is skipped, as a damaged one.
        if (FPacket->stream_index == FStream)
            avcodec_send_packet(FCodec, FPacket);
        av_packet_unref(FPacket);
    }
}

TReadResult TMp4Source::Read(unsigned char* buf, std::size_t bytes, std::size_t& done)
{
    done = 0;
    if (FAtEnd)
        return TReadResult::End;
    while (FPendingOff >= FPending.size()) {
        if (FEnded || FFailed || !DecodeFrame())
            return FFailed ? TReadResult::Failed : TReadResult::End;
    }
    const std::size_t frameBytes = FFormat.FrameBytes();
    const std::size_t frames = std::min(bytes / frameBytes, (FPending.size() - FPendingOff) / frameBytes);
    std::memcpy(buf, FPending.data() + FPendingOff, frames * frameBytes);
    FPendingOff += frames * frameBytes;
    done = frames * frameBytes;
    return TReadResult::Samples;
}

std::int64_t TMp4Source::SeekFrame(std::int64_t frame)
{
    FAtEnd = false;
    FPending.clear();
    FPendingOff = 0;
    if (FLength >= 0 && frame >= FLength) {
        FAtEnd = true;
        return FLength;
    }
    // From two frames of 1024 samples ahead (the packets before the
    // stream's start too, whose samples the decoder drops): a decoder of
    // overlapping frames, AAC's, needs the frame before to decode one
    // right.
    constexpr std::int64_t kPreroll = 2048;
    const AVStream* st = FFmt->streams[FStream];
    const std::int64_t ts =
        av_rescale_q(frame - kPreroll, AVRational{1, static_cast<int>(FFormat.Rate)}, st->time_base);
    if (avformat_seek_file(FFmt, FStream, INT64_MIN, ts, ts, 0) < 0)
        return -1;
    avcodec_flush_buffers(FCodec);
    FFlushed = FEnded = FFailed = false;
    FSkipTo = frame;
    FNextSample = frame;
    return frame;
}

void TMp4Source::StopDecoder()
{
    av_frame_free(&FFrame);
    av_packet_free(&FPacket);
    swr_free(&FSwr);
    avcodec_free_context(&FCodec);
    if (FFmt)
        avformat_close_input(&FFmt);
    if (FIo) {
        av_freep(&FIo->buffer);
        avio_context_free(&FIo);
    }
    FStream = -1;
    FPending.clear();
    FPendingOff = 0;
}

} // namespace zarlo::elamp
