// The container sniffing that chooses a file's source, on the first bytes
// of files the encoders made (the fuzz target's seeds) and on edge cases:
// a header cut short, an Ogg page whose first packet starts after a long
// segment table, an ID3v2 tag ahead of FLAC, and MPEG audio, which has no
// magic of its own.
#include <gtest/gtest.h>

#include <string>

#include "decoder/DecoderTestUtil.h"
#include "decoder/sources/Sniff.h"

namespace zarlo {
namespace {

using elamp::SniffContainer;
using elamp::TContainer;

TContainer Sniff(const std::string& bytes)
{
    return SniffContainer(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// An Ogg page header of `segments` lacing values, then the first packet.
std::string OggPage(int segments, const std::string& packet)
{
    std::string page = "OggS" + std::string(22, '\0') + char(segments) + std::string(size_t(segments), '\xff');
    return page + packet;
}

TEST(ContainerSniff, EncodersFilesAndEdgeCasesGoToTheirContainer)
{
    const std::string seeds = std::string(ZARLO_SOURCE_DIR) + "/fuzz/decoder/corpus-container_sniff/";
    const struct {
        std::string bytes;
        TContainer want;
    } cases[] = {
        {dectest::ReadBytes(seeds + "flac"), TContainer::Flac},
        {dectest::ReadBytes(seeds + "oga"), TContainer::OggFlac},
        {dectest::ReadBytes(seeds + "ogg"), TContainer::OggVorbis},
        {dectest::ReadBytes(seeds + "opus"), TContainer::OggOpus},
        {dectest::ReadBytes(seeds + "wav"), TContainer::Riff},
        {dectest::ReadBytes(seeds + "aiff"), TContainer::Aiff},
        {dectest::ReadBytes(seeds + "wv"), TContainer::WavPack},
        {dectest::ReadBytes(seeds + "mp4"), TContainer::Mp4},
        {dectest::ReadBytes(seeds + "id3-flac"), TContainer::Flac},
        {dectest::ReadBytes(seeds + "mpeg"), TContainer::Unknown},
        // The first packet after a table of 255 segments.
        {OggPage(255, "OpusHead"), TContainer::OggOpus},
        {OggPage(255, "Opus"), TContainer::Unknown},
        {OggPage(1, "\x01vorbi"), TContainer::Unknown},
        {std::string("RIFF\x10\0\0\0WAV", 11), TContainer::Unknown},
        {std::string("RIFF\x10\0\0\0AVI ", 12), TContainer::Unknown},
        {"FORMxxxxAIFC", TContainer::Aiff},
        {"fLa", TContainer::Unknown},
        // An ID3v2 tag longer than the bytes looked at: the general source.
        {std::string("ID3\x04\0\0\0\0\x7f\x7f", 10) + "fLaC", TContainer::Unknown},
        {"", TContainer::Unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 12));
        EXPECT_FALSE(c.bytes.empty() && c.want != TContainer::Unknown);
        EXPECT_EQ(Sniff(c.bytes), c.want);
    }
}

} // namespace
} // namespace zarlo
