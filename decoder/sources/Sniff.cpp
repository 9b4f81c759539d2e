// The container sniffing: magic bytes, and an Ogg stream's first packet.
#include "decoder/sources/Sniff.h"

#include <cstring>

namespace zarlo::elamp {

namespace {

bool StartsWith(const unsigned char* data, std::size_t len, std::size_t at, const char* magic)
{
    const std::size_t n = std::strlen(magic);
    return at <= len && len - at >= n && std::memcmp(data + at, magic, n) == 0;
}

// An ID3v2 tag's length with its header (and footer), 0 without one.
std::size_t Id3v2Length(const unsigned char* data, std::size_t len)
{
    if (len < 10 || !StartsWith(data, len, 0, "ID3"))
        return 0;
    std::size_t size = 0;
    for (int i = 6; i < 10; ++i) {
        if (data[i] & 0x80)
            return 0;
        size = size << 7 | data[i];
    }
    return 10 + size + ((data[5] & 0x10) ? 10 : 0);
}

TContainer SniffOgg(const unsigned char* data, std::size_t len)
{
    // The first page's header is 27 bytes and its segment table; the
    // first packet begins after the table.
    if (len < 27)
        return TContainer::Unknown;
    const std::size_t packet = 27 + std::size_t(data[26]);
    if (StartsWith(data, len, packet, "\177FLAC")) // 0x7f, then "FLAC"
        return TContainer::OggFlac;
    if (StartsWith(data, len, packet, "\x01vorbis"))
        return TContainer::OggVorbis;
    if (StartsWith(data, len, packet, "OpusHead"))
        return TContainer::OggOpus;
    return TContainer::Unknown;
}

} // namespace

TContainer SniffContainer(const unsigned char* data, std::size_t len)
{
    if (!data)
        return TContainer::Unknown;
    if (StartsWith(data, len, 0, "OggS"))
        return SniffOgg(data, len);
    if (StartsWith(data, len, 0, "RIFF") && StartsWith(data, len, 8, "WAVE"))
        return TContainer::Riff;
    if (StartsWith(data, len, 0, "FORM") && (StartsWith(data, len, 8, "AIFF") || StartsWith(data, len, 8, "AIFC")))
        return TContainer::Aiff;
    if (StartsWith(data, len, 0, "wvpk"))
        return TContainer::WavPack;
    if (StartsWith(data, len, 4, "ftyp"))
        return TContainer::Mp4;
    // FLAC streams may carry an ID3v2 tag ahead; the tag may be longer than
    // the bytes looked at, and then the stream is left to the general source.
    const std::size_t skip = Id3v2Length(data, len);
    if (StartsWith(data, len, skip, "fLaC"))
        return TContainer::Flac;
    return TContainer::Unknown;
}

} // namespace zarlo::elamp
