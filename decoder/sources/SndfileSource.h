// The WAV and AIFF source through libsndfile: PCM of 8 to 32 bits and float,
// mono or stereo, any rate, given as 16-bit samples up to 16 bits and as
// floating-point ones for 24 and 32 bits and float (unclipped). The length is the
// file's frame count and seeks land on the sample asked for.
#pragma once

#include <sndfile.h>

#include <vector>

#include "decoder/sources/StreamSource.h"

namespace zarlo::elamp {

class TSndfileSource final : public TStreamSource {
public:
    TSndfileSource() = default;
    ~TSndfileSource() override { Close(); }
    TSndfileSource(const TSndfileSource&) = delete;
    TSndfileSource& operator=(const TSndfileSource&) = delete;
    static std::unique_ptr<TSource> Make() { return std::make_unique<TSndfileSource>(); }

    TReadResult Read(unsigned char* buf, std::size_t bytes, std::size_t& done) override;
    std::int64_t SeekFrame(std::int64_t frame) override;

private:
    bool StartDecoder() override;
    void StopDecoder() override;

    SNDFILE* FSf = nullptr;
    bool FFloat = false;
};

} // namespace zarlo::elamp
