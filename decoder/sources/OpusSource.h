// The Opus source through libopusfile: always 48 kHz stereo 16-bit samples
// (mono doubled, more channels mixed down by libopusfile), with the
// header's output gain applied. The pre-skip and the end's granule position
// trim the stream, so a song plays from its first sample to its last, and
// seeks are sample exact.
#pragma once

#include <opusfile.h>

#include "decoder/sources/StreamSource.h"

namespace zarlo::elamp {

class TOpusSource final : public TStreamSource {
public:
    TOpusSource() = default;
    ~TOpusSource() override { Close(); }
    TOpusSource(const TOpusSource&) = delete;
    TOpusSource& operator=(const TOpusSource&) = delete;
    static std::unique_ptr<TSource> Make() { return std::make_unique<TOpusSource>(); }

    TReadResult Read(unsigned char* buf, std::size_t bytes, std::size_t& done) override;
    std::int64_t SeekFrame(std::int64_t frame) override;

private:
    bool StartDecoder() override;
    void StopDecoder() override;

    OggOpusFile* FOf = nullptr;
};

} // namespace zarlo::elamp
