// The MP4/M4A source through libavformat and libavcodec: AAC and ALAC (and
// any other audio codec libavcodec decodes in an MP4 file), mono or stereo
// at the stream's rate (more channels mixed down to stereo by
// libswresample), 16-bit samples (floating-point ones for ALAC of more
// than 16 bits). The encoder's delay that the file's edit
// list records is removed by libavformat and libavcodec; seeks decode from
// the packet before the sample asked for and drop the samples ahead of it,
// so a seek in an ALAC file lands on that sample.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <vector>

#include "decoder/sources/StreamSource.h"

namespace zarlo::elamp {

class TMp4Source final : public TStreamSource {
public:
    TMp4Source() = default;
    ~TMp4Source() override { Close(); }
    TMp4Source(const TMp4Source&) = delete;
    TMp4Source& operator=(const TMp4Source&) = delete;
    // libav's messages off: the module reports through its failure codes.
    static std::unique_ptr<TSource> Make();

    TReadResult Read(unsigned char* buf, std::size_t bytes, std::size_t& done) override;
    std::int64_t SeekFrame(std::int64_t frame) override;

private:
    bool StartDecoder() override;
    void StopDecoder() override;
    bool OpenCodec();
    // Decodes the next frame into FPending; false at the end (FEnded) or on
    // a failure (FFailed).
    bool DecodeFrame();
    // The converted samples of FFrame, less those ahead of FSkipTo.
    bool TakeFrame();

    AVIOContext* FIo = nullptr;
    AVFormatContext* FFmt = nullptr;
    AVCodecContext* FCodec = nullptr;
    SwrContext* FSwr = nullptr;
    AVPacket* FPacket = nullptr;
    AVFrame* FFrame = nullptr;
    int FStream = -1;
    bool FFlushed = false; // the decoder was told the stream's end
    bool FEnded = false;
    bool FFailed = false;
    std::int64_t FNextSample = 0;        // the sample after the last one decoded
    std::int64_t FSkipTo = -1;           // a seek's sample: samples ahead of it go
    std::vector<unsigned char> FPending; // bytes of the format's samples
    std::size_t FPendingOff = 0;
};

} // namespace zarlo::elamp
