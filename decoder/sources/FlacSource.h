// The FLAC source through libFLAC: native FLAC streams, and FLAC in Ogg
// where libFLAC was built with Ogg. Mono or stereo, any rate, 4 to 32 bits
// a sample, given as 16-bit samples up to 16 bits and as floating-point
// ones beyond (every bit kept up to 24).
// The length is STREAMINFO's sample count, and seeks land on the sample
// asked for; a FLAC stream has no encoder delay, so it plays from its first
// sample to its last.
#pragma once

#include <FLAC/stream_decoder.h>

#include <vector>

#include "decoder/sources/StreamSource.h"

namespace zarlo::elamp {

class TFlacSource final : public TStreamSource {
public:
    TFlacSource() = default;
    ~TFlacSource() override;
    TFlacSource(const TFlacSource&) = delete;
    TFlacSource& operator=(const TFlacSource&) = delete;

    static std::unique_ptr<TSource> Make();

    TReadResult Read(unsigned char* buf, std::size_t bytes, std::size_t& done) override;
    std::int64_t SeekFrame(std::int64_t frame) override;

private:
    bool StartDecoder() override;
    void StopDecoder() override;

    static FLAC__StreamDecoderReadStatus ReadCB(const FLAC__StreamDecoder*, FLAC__byte buf[], size_t* n, void* h);
    static FLAC__StreamDecoderSeekStatus SeekCB(const FLAC__StreamDecoder*, FLAC__uint64 offset, void* h);
    static FLAC__StreamDecoderTellStatus TellCB(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* h);
    static FLAC__StreamDecoderLengthStatus LengthCB(const FLAC__StreamDecoder*, FLAC__uint64* length, void* h);
    static FLAC__bool EofCB(const FLAC__StreamDecoder*, void* h);
    static FLAC__StreamDecoderWriteStatus WriteCB(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                  const FLAC__int32* const channels[], void* h);
    static void MetadataCB(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* meta, void* h);
    static void ErrorCB(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

    FLAC__StreamDecoder* FDec = nullptr;
    int FBits = 0;
    // Decoded samples not yet read, from byte FPendingOff on, in the
    // format's samples (16-bit, or floating point beyond 16 bits).
    std::vector<unsigned char> FPending;
    std::size_t FPendingOff = 0;
};

} // namespace zarlo::elamp
