// A song file's kind: playlists by name and first bytes, video in MP4 by
// its tracks' handlers, and the kind's line of the song details box.
#include "media/SongKind.h"

#include "common/Translate.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace zarlo {

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EndsWithNoCase(std::string_view text, std::string_view tail)
{
    if (text.size() < tail.size())
        return false;
    text.remove_prefix(text.size() - tail.size());
    for (size_t i = 0; i < tail.size(); ++i)
        if (LowerAscii(text[i]) != tail[i])
            return false;
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view head)
{
    return text.size() >= head.size() && EndsWithNoCase(text.substr(0, head.size()), head);
}

// Up to len bytes of the file from offset; fewer at its end, none when it
// cannot be read.
size_t ReadAt(int fd, std::uint64_t offset, unsigned char* to, size_t len)
{
    size_t got = 0;
    while (got < len) {
        const ssize_t n = ::pread(fd, to + got, len - got, static_cast<off_t>(offset + got));
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    return got;
}

class TFd {
public:
    explicit TFd(const std::string& path) : FFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~TFd()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const noexcept { return FFd; }

private:
    int FFd;
};

std::uint32_t Be32(const unsigned char* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

std::uint64_t Be64(const unsigned char* p) { return std::uint64_t(Be32(p)) << 32 | Be32(p + 4); }

// Calls found(payload, length) for each child box of the given type in
// data[0, len); stops at the first box that runs past the end. Returns
// true as soon as found does.
template <typename F>
bool AnyBox(const unsigned char* data, size_t len, const char* type, F found)
{
    size_t at = 0;
    while (len - at >= 8) {
        std::uint64_t size = Be32(data + at);
        size_t header = 8;
        if (size == 1) {
            if (len - at < 16)
                return false;
            size = Be64(data + at + 8);
            header = 16;
        } else if (size == 0) {
            size = len - at; // to the end of the parent
        }
        if (size < header || size > len - at)
            return false;
        if (std::memcmp(data + at + 4, type, 4) == 0 && found(data + at + header, size_t(size) - header))
            return true;
        at += size_t(size);
    }
    return false;
}

// Groups a number's digits by three with commas: 1411 gives "1,411".
std::string Grouped(int n)
{
    std::string digits = std::to_string(n);
    for (int at = int(digits.size()) - 3; at > 0 && digits[size_t(at) - 1] != '-'; at -= 3)
        digits.insert(size_t(at), ",");
    return digits;
}

// 44100 gives "44.1", 48000 "48", 22050 "22.05".
std::string Kilohertz(int hz)
{
    std::string text = std::to_string(hz / 1000);
    int rest = hz % 1000;
    if (rest > 0) {
        std::string decimals = std::to_string(1000 + rest).substr(1);
        while (decimals.back() == '0')
            decimals.pop_back();
        text += "." + decimals;
    }
    return text;
}

std::string ChannelsText(int channels)
{
    if (channels == 1)
        return Tr("Media", "mono");
    if (channels == 2)
        return Tr("Media", "stereo");
    return FillIn(Tr("Media", "%1 channels"), {std::to_string(channels)});
}

} // namespace

bool HasMp3Name(std::string_view path) noexcept { return EndsWithNoCase(path, ".mp3"); }

bool IsPlaylistFile(const std::string& path)
{
    for (const char* ext : {".m3u", ".m3u8", ".pls", ".xspf"})
        if (EndsWithNoCase(path, ext))
            return true;
    const TFd fd(path);
    if (fd.Get() < 0)
        return false;
    unsigned char head[512];
    const size_t got = ReadAt(fd.Get(), 0, head, sizeof head);
    std::string_view text(reinterpret_cast<const char*>(head), got);
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    while (!text.empty() && (text[0] == ' ' || text[0] == '\t' || text[0] == '\r' || text[0] == '\n'))
        text.remove_prefix(1);
    if (StartsWithNoCase(text, "#extm3u") || StartsWithNoCase(text, "[playlist]"))
        return true;
    // An XSPF document: its root element is "playlist" in the XSPF name space.
    return (StartsWithNoCase(text, "<?xml") || StartsWithNoCase(text, "<playlist")) &&
           text.find("http://xspf.org/ns/0/") != std::string_view::npos;
}

bool MoovHasVideoTrack(const unsigned char* data, std::size_t len) noexcept
{
    if (!data)
        return false;
    return AnyBox(data, len, "trak", [](const unsigned char* trak, size_t trakLen) {
        return AnyBox(trak, trakLen, "mdia", [](const unsigned char* mdia, size_t mdiaLen) {
            // hdlr: version and flags, a predefined word, then the handler type.
            return AnyBox(mdia, mdiaLen, "hdlr", [](const unsigned char* hdlr, size_t hdlrLen) {
                return hdlrLen >= 12 && std::memcmp(hdlr + 8, "vide", 4) == 0;
            });
        });
    });
}

bool Mp4FileHasVideo(const std::string& path)
{
    constexpr std::uint64_t MoovMax = 64u << 20;
    const TFd fd(path);
    if (fd.Get() < 0)
        return false;
    std::uint64_t at = 0;
    // The top-level boxes: ftyp, moov, mdat, free... in any order; the
    // media data in between is stepped over, not read.
    for (int boxes = 0; boxes < 4096; ++boxes) {
        unsigned char header[16];
        const size_t got = ReadAt(fd.Get(), at, header, sizeof header);
        if (got < 8)
            return false;
        std::uint64_t size = Be32(header);
        std::uint64_t headerLen = 8;
        if (size == 1) {
            if (got < 16)
                return false;
            size = Be64(header + 8);
            headerLen = 16;
        }
        if (std::memcmp(header + 4, "moov", 4) == 0) {
            const std::uint64_t payload = size == 0 ? MoovMax : size - std::min(size, headerLen);
            if (size != 0 && (size < headerLen || payload > MoovMax))
                return false;
            std::vector<unsigned char> moov(static_cast<size_t>(payload));
            const size_t read = ReadAt(fd.Get(), at + headerLen, moov.data(), moov.size());
            return MoovHasVideoTrack(moov.data(), read);
        }
        if (size < headerLen)
            return false; // size 0 (to the end) or broken: no moov follows
        at += size;
    }
    return false;
}

std::string StreamKindLine(const TStreamKind& kind)
{
    std::string line = kind.Codec;
    const auto add = [&line](const std::string& part) { line += (line.empty() ? "" : " ") + part; };
    if (kind.SampleRate > 0)
        add(FillIn(Tr("Media", "%1 kHz"), {Kilohertz(kind.SampleRate)}));
    if (kind.Bits > 0)
        add(FillIn(kind.Float ? Tr("Media", "%1 bit float") : Tr("Media", "%1 bit"), {std::to_string(kind.Bits)}));
    if (kind.Channels > 0)
        add(ChannelsText(kind.Channels));
    if (kind.BitrateKbps > 0)
        line += (line.empty() ? "" : ", ") + FillIn(Tr("Media", "%1 kbit/s"), {Grouped(kind.BitrateKbps)});
    return line;
}

} // namespace zarlo
