// The Ogg Vorbis source through libvorbisfile: mono or stereo at the
// stream's rate, 16-bit samples. The length comes from the granule
// positions, which trim the encoder's delay and padding, so a song plays
// from its first sample to its last; seeks are sample exact. A chained
// stream whose format changes midway tells the change (see TReadResult).
#pragma once

#include <vorbis/vorbisfile.h>

#include <vector>

#include "decoder/sources/StreamSource.h"

namespace zarlo::elamp {

class TVorbisSource final : public TStreamSource {
public:
    TVorbisSource() = default;
    ~TVorbisSource() override { Close(); }
    TVorbisSource(const TVorbisSource&) = delete;
    TVorbisSource& operator=(const TVorbisSource&) = delete;
    static std::unique_ptr<TSource> Make() { return std::make_unique<TVorbisSource>(); }

    TReadResult Read(unsigned char* buf, std::size_t bytes, std::size_t& done) override;
    std::int64_t SeekFrame(std::int64_t frame) override;

private:
    bool StartDecoder() override;
    void StopDecoder() override;

    OggVorbis_File FVf{};
    bool FOpen = false;
    int FLink = -1; // the chained stream's link read last
    // The first samples of a link in a new format, read before the change
    // was told.
    std::vector<unsigned char> FStash;
};

} // namespace zarlo::elamp
