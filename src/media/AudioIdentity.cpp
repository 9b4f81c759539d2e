// Finding a file's audio data and hashing it (see AudioIdentity.h).
#include "media/AudioIdentity.h"

#include "common/FileReader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace zarlo {

namespace {

constexpr int64_t Window = 16 * 1024;
// The start and the end of a file are read once, in one block each: the
// tags and headers are found there, and the first and last windows of the
// data lie there too, after a tag of up to 4 KiB at the start and tags of
// up to 4 KiB at the end (larger ones cost one read more). A file of up to
// twice a block is read whole, in one read.
constexpr int64_t EndBlock = Window + 4 * 1024;

using TBlockReader = TFileBlocks;

uint32_t BigEndian32(const unsigned char* p) noexcept
{
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}
uint32_t LittleEndian32(const unsigned char* p) noexcept
{
    return uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

std::vector<unsigned char> ReadBlock(const TBlockReader& file, int64_t offset, size_t n)
{
    if (offset < 0)
        return {};
    std::vector<unsigned char> block(n);
    block.resize(file.ReadAt(offset, block.data(), n));
    return block;
}

// The first byte after the ID3v2 tags at offset (a file may carry several).
int64_t SkipID3v2(const TBlockReader& file, int64_t offset)
{
    for (;;) {
        const auto h = ReadBlock(file, offset, 10);
        if (h.size() < 10 || std::memcmp(h.data(), "ID3", 3) != 0 || ((h[6] | h[7] | h[8] | h[9]) & 0x80))
            return offset;
        const int64_t size = int64_t{h[6]} << 21 | int64_t{h[7]} << 14 | int64_t{h[8]} << 7 | h[9];
        offset += 10 + size + ((h[5] & 0x10) ? 10 : 0);
    }
}

// The end of the data before the tags at the end of a file: ID3v1,
// Lyrics3 v2 and APEv2, in any order they were appended in.
int64_t CutEndTags(const TBlockReader& file, int64_t begin, int64_t end)
{
    for (bool cut = true; cut && end > begin;) {
        cut = false;
        if (end - begin >= 128) {
            const auto t = ReadBlock(file, end - 128, 3);
            if (t.size() == 3 && std::memcmp(t.data(), "TAG", 3) == 0) {
                end -= 128;
                cut = true;
                continue;
            }
        }
        if (end - begin >= 32) {
            const auto f = ReadBlock(file, end - 32, 32);
            if (f.size() == 32 && std::memcmp(f.data(), "APETAGEX", 8) == 0) {
                const int64_t size = LittleEndian32(&f[12]) + ((LittleEndian32(&f[20]) & 0x80000000u) ? 32 : 0);
                end = std::max(begin, end - size);
                cut = true;
                continue;
            }
        }
        if (end - begin >= 15) {
            const auto l = ReadBlock(file, end - 15, 15);
            if (l.size() == 15 && std::memcmp(&l[6], "LYRICS200", 9) == 0 &&
                std::all_of(l.begin(), l.begin() + 6, [](unsigned char c) { return c >= '0' && c <= '9'; })) {
                end = std::max<int64_t>(begin, end - 15 - std::stoll(std::string(l.begin(), l.begin() + 6)));
                cut = true;
            }
        }
    }
    return end;
}

// The first byte after a FLAC stream's metadata blocks at offset ("fLaC").
int64_t SkipFlacMetadata(const TBlockReader& file, int64_t offset)
{
    offset += 4;
    for (;;) {
        const auto h = ReadBlock(file, offset, 4);
        if (h.size() < 4)
            return offset;
        offset += 4 + (int64_t{h[1]} << 16 | int64_t{h[2]} << 8 | h[3]);
        if (h[0] & 0x80)
            return offset;
    }
}

// The body of the first chunk or box called name in a run of them from
// offset to end: RIFF chunks (little-endian sizes, padded to even), IFF
// chunks (big-endian, padded to even) or MP4 boxes (big-endian sizes that
// count their own header, 1: a 64-bit size follows, 0: to the end).
enum class TChunks { Riff, Iff, Mp4 };
TAudioSpan FindChunk(const TBlockReader& file, int64_t offset, int64_t end, const char* name, TChunks kind)
{
    while (offset + 8 <= end) {
        const auto h = ReadBlock(file, offset, 16);
        if (h.size() < 8)
            break;
        int64_t header = 8, size = 0;
        if (kind == TChunks::Mp4) {
            size = BigEndian32(&h[0]);
            if (size == 1 && h.size() >= 16) {
                size = int64_t{BigEndian32(&h[8])} << 32 | BigEndian32(&h[12]);
                header = 16;
            } else if (size == 0)
                size = end - offset;
            size -= header;
        } else
            size = kind == TChunks::Riff ? LittleEndian32(&h[4]) : BigEndian32(&h[4]);
        const char* id = kind == TChunks::Mp4 ? reinterpret_cast<const char*>(&h[4]) : reinterpret_cast<const char*>(&h[0]);
        if (std::memcmp(id, name, 4) == 0)
            return {offset + header, std::clamp<int64_t>(size, 0, end - offset - header)};
        if (size < 0)
            break;
        offset += header + size + (kind != TChunks::Mp4 ? (size & 1) : 0);
    }
    return {};
}

// The first Ogg page after the header pages.
TAudioSpan FindOggAudio(const TBlockReader& file, int64_t end)
{
    int64_t offset = 0;
    while (offset + 27 <= end) {
        const auto h = ReadBlock(file, offset, 27 + 255);
        if (h.size() < 27 || std::memcmp(h.data(), "OggS", 4) != 0 || h.size() < 27u + h[26])
            break;
        int64_t body = 0;
        for (int i = 0; i < h[26]; ++i)
            body += h[27 + i];
        uint64_t granule = 0;
        for (int i = 13; i >= 6; --i)
            granule = granule << 8 | h[i];
        // Header pages have granule position 0; a page within a header
        // packet that goes on (a long comment) has none (all ones).
        if (granule != 0 && granule != ~uint64_t{0})
            return {offset, end - offset, true};
        offset += 27 + h[26] + body;
    }
    return {};
}

// Hashes the packet bytes of the whole Ogg pages that start in block (from
// the first capture pattern on): the page headers are left out.
uint64_t HashOggPages(std::string_view bytes, uint64_t h)
{
    static constexpr char Capture[] = {'O', 'g', 'g', 'S'};
    const auto* block = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    size_t p = static_cast<size_t>(std::search(bytes.begin(), bytes.end(), std::begin(Capture), std::end(Capture)) -
                                   bytes.begin());
    while (p + 27 <= size && std::memcmp(&block[p], "OggS", 4) == 0 && p + 27 + block[p + 26] <= size) {
        const size_t segments = block[p + 26];
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i)
            body += block[p + 27 + i];
        const size_t from = p + 27 + segments;
        const size_t n = std::min(body, size - from);
        h = HashBytes(bytes.substr(from, n), h);
        p = from + body;
    }
    return h;
}

} // namespace

TFileBlocks::TFileBlocks(const TFileReader& file) : FFile(file), FSize(file.Size())
{
    const int64_t size = file.Size();
    // Read without filling first: the read overwrites every byte it counts.
    FHeadSize = static_cast<size_t>(size <= 2 * EndBlock ? size : EndBlock);
    FHead = std::make_unique_for_overwrite<unsigned char[]>(FHeadSize);
    FHeadSize = file.ReadAt(0, FHead.get(), FHeadSize);
    // The tail starts after the head at the earliest; none when the head
    // holds the whole file.
    FTailFrom = std::max<int64_t>(static_cast<int64_t>(FHeadSize), size - EndBlock);
    if (FTailFrom < size) {
        FTailSize = static_cast<size_t>(size - FTailFrom);
        FTail = std::make_unique_for_overwrite<unsigned char[]>(FTailSize);
        FTailSize = file.ReadAt(FTailFrom, FTail.get(), FTailSize);
    }
}

std::string_view TFileBlocks::Held(int64_t offset, size_t n) const noexcept
{
    if (offset < 0)
        return {};
    const int64_t end = std::min(offset + static_cast<int64_t>(n), Size());
    const auto view = [&](const unsigned char* b, int64_t start) {
        return std::string_view(reinterpret_cast<const char*>(b) + (offset - start), static_cast<size_t>(end - offset));
    };
    if (end <= static_cast<int64_t>(FHeadSize) && offset <= end)
        return view(FHead.get(), 0);
    if (FTailSize > 0 && offset >= FTailFrom && end <= FTailFrom + static_cast<int64_t>(FTailSize) && offset <= end)
        return view(FTail.get(), FTailFrom);
    return {};
}

size_t TFileBlocks::ReadAt(int64_t offset, void* buf, size_t n) const
{
    if (offset >= Size())
        return 0;
    const std::string_view held = Held(offset, n);
    if (held.empty())
        return FFile.ReadAt(offset, buf, n);
    std::memcpy(buf, held.data(), held.size());
    return held.size();
}

uint64_t HashBytes(std::string_view bytes, uint64_t seed) noexcept
{
    // Four lanes of 8 bytes each, independent of each other, so the
    // processor works on them at once; then the rest 8 bytes and 1 byte at
    // a time, and a final mix.
    constexpr uint64_t K1 = 0x9E3779B185EBCA87ull, K2 = 0xC2B2AE3D27D4EB4Full, K3 = 0x165667B19E3779F9ull;
    const auto rotl = [](uint64_t x, int r) { return (x << r) | (x >> (64 - r)); };
    const auto round = [&](uint64_t acc, uint64_t w) { return rotl(acc + w * K2, 31) * K1; };
    const auto word = [&](size_t i) {
        uint64_t w;
        std::memcpy(&w, bytes.data() + i, 8);
        return w;
    };
    const size_t n = bytes.size();
    size_t i = 0;
    uint64_t h;
    if (n >= 32) {
        uint64_t v[4] = {seed + K1 + K2, seed + K2, seed, seed - K1};
        for (; i + 32 <= n; i += 32)
            for (int l = 0; l < 4; ++l)
                v[l] = round(v[l], word(i + 8 * static_cast<size_t>(l)));
        h = rotl(v[0], 1) + rotl(v[1], 7) + rotl(v[2], 12) + rotl(v[3], 18);
        for (const uint64_t x : v)
            h = (h ^ round(0, x)) * K1 + K3;
    } else
        h = seed + K3;
    h += n;
    for (; i + 8 <= n; i += 8)
        h = rotl(h ^ round(0, word(i)), 27) * K1 + K3;
    for (; i < n; ++i)
        h = rotl(h ^ (static_cast<unsigned char>(bytes[i]) * K3), 11) * K1;
    h ^= h >> 33;
    h *= K2;
    h ^= h >> 29;
    h *= K3;
    h ^= h >> 32;
    return h;
}

namespace {

TAudioSpan FindSpan(const TBlockReader& file)
{
    const int64_t size = file.Size();
    const auto head = ReadBlock(file, 0, 12);
    if (head.size() >= 12 && std::memcmp(head.data(), "RIFF", 4) == 0 && std::memcmp(&head[8], "WAVE", 4) == 0)
        return FindChunk(file, 12, size, "data", TChunks::Riff);
    if (head.size() >= 12 && std::memcmp(head.data(), "FORM", 4) == 0 &&
        (std::memcmp(&head[8], "AIFF", 4) == 0 || std::memcmp(&head[8], "AIFC", 4) == 0))
        return FindChunk(file, 12, size, "SSND", TChunks::Iff);
    if (head.size() >= 8 && std::memcmp(&head[4], "ftyp", 4) == 0)
        return FindChunk(file, 0, size, "mdat", TChunks::Mp4);
    if (head.size() >= 4 && std::memcmp(head.data(), "OggS", 4) == 0)
        return FindOggAudio(file, size);
    int64_t begin = SkipID3v2(file, 0);
    const auto magic = ReadBlock(file, begin, 4);
    if (magic.size() == 4 && std::memcmp(magic.data(), "fLaC", 4) == 0)
        begin = SkipFlacMetadata(file, begin);
    const int64_t end = CutEndTags(file, begin, size);
    return end > begin ? TAudioSpan{begin, end - begin, false} : TAudioSpan{};
}

} // namespace

TAudioSpan FindAudioSpan(const TFileReader& file) { return FindSpan(TFileBlocks(file)); }

TAudioIdentity ReadAudioIdentity(const std::string& path)
{
    TFileReader file;
    if (!file.OpenExisting(path))
        return {};
    return AudioIdentityOf(file);
}

TAudioIdentity AudioIdentityOf(const TFileReader& file) { return AudioIdentityOf(TFileBlocks(file)); }

TAudioIdentity AudioIdentityOf(const TFileBlocks& blocks)
{
    const TAudioSpan span = FindSpan(blocks);
    if (span.Length <= 0)
        return {};
    // The start and the end of the data (all of it when short): the bytes
    // an import has just read, hashed where the blocks hold them.
    uint64_t h = HashBytes({}, static_cast<uint64_t>(span.Length));
    const int64_t starts[] = {0, std::max<int64_t>(Window, span.Length - Window)};
    for (const int64_t from : starts) {
        const int64_t n = std::min(Window, span.Length - from);
        if (n <= 0)
            break;
        std::string_view bytes = blocks.Held(span.Offset + from, static_cast<size_t>(n));
        std::vector<unsigned char> read;
        if (bytes.size() != static_cast<size_t>(n)) {
            read = ReadBlock(blocks, span.Offset + from, static_cast<size_t>(n));
            bytes = {reinterpret_cast<const char*>(read.data()), read.size()};
        }
        h = span.Ogg ? HashOggPages(bytes, h) : HashBytes(bytes, h);
    }
    return {h, span.Length};
}

} // namespace zarlo
