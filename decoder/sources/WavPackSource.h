// The WavPack source through libwavpack: integer samples of 1 to 32 bits
// and float, mono or stereo, any rate, given as 16-bit samples up to 16
// bits and as floating-point ones beyond and for float (unclipped). The
// length is the stream's sample count and seeks land on the sample asked
// for. A correction file (.wvc) is not read: hybrid files play lossy.
#pragma once

#include <wavpack/wavpack.h>

#include <vector>

#include "decoder/sources/StreamSource.h"

namespace zarlo::elamp {

class TWavPackSource final : public TStreamSource {
public:
    TWavPackSource() = default;
    ~TWavPackSource() override { Close(); }
    TWavPackSource(const TWavPackSource&) = delete;
    TWavPackSource& operator=(const TWavPackSource&) = delete;
    static std::unique_ptr<TSource> Make() { return std::make_unique<TWavPackSource>(); }

    TReadResult Read(unsigned char* buf, std::size_t bytes, std::size_t& done) override;
    std::int64_t SeekFrame(std::int64_t frame) override;

private:
    bool StartDecoder() override;
    void StopDecoder() override;
    // libwavpack's reader on the byte input, with the one byte it may give
    // back.
    static WavpackStreamReader64 Reader();

    WavpackContext* FWpc = nullptr;
    int FBits = 0;
    bool FFloat = false;
    int FPushedBack = -1;
    std::vector<std::int32_t> FUnpacked;
};

} // namespace zarlo::elamp
