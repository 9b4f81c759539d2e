#include "media/mpegfile.h"

#include "common/FileIO.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zarlo {

const char* const MPEGEncoderUnknown = "Encoder nicht erkannt";

const int32_t MPEGSampleRates[4][4] = {
    {0, 0, 0, 0},
    {44100, 48000, 32000, 0}, // MPEG-1
    {22050, 24000, 16000, 0}, // MPEG-2
    {11025, 12000, 8000, 0},  // MPEG-2.5
};

// ISO/IEC 11172-3 for MPEG-1; ISO/IEC 13818-3 low sampling frequencies for
// MPEG-2 (Layer I, and Layers II/III shared); MPEG-2.5 uses the MPEG-2 rows.
#define Z_M1L1                                                                                                         \
    {                                                                                                                  \
        0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0                                        \
    }
#define Z_M1L2                                                                                                         \
    {                                                                                                                  \
        0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0                                           \
    }
#define Z_M1L3                                                                                                         \
    {                                                                                                                  \
        0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0                                            \
    }
#define Z_M2L1                                                                                                         \
    {                                                                                                                  \
        0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0                                           \
    }
#define Z_M2L23                                                                                                        \
    {                                                                                                                  \
        0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0                                                \
    }
#define Z_ZERO                                                                                                         \
    {                                                                                                                  \
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0                                                                 \
    }
const int32_t MPEGBitRates[4][4][16] = {
    {Z_ZERO, Z_ZERO, Z_ZERO, Z_ZERO},
    {Z_ZERO, Z_M1L1, Z_M1L2, Z_M1L3},
    {Z_ZERO, Z_M2L1, Z_M2L23, Z_M2L23},
    {Z_ZERO, Z_M2L1, Z_M2L23, Z_M2L23},
};
#undef Z_M1L1
#undef Z_M1L2
#undef Z_M1L3
#undef Z_M2L1
#undef Z_M2L23
#undef Z_ZERO

const char* const MPEGVersionNames[4] = {"Unknown", "1.0", "2.0", "2.5"};
const char* const MPEGModeNames[4] = {"Stereo", "Joint-Stereo", "Dual-Channel", "Single-Channel"};
const char* const MPEGLayerNames[4] = {"Unknown", "I", "II", "III"};

namespace {

// The fields a frame header sets; Duration, FileLength and Encoder are not
// among them.
void ClearHeaderFields(TMPEGData& data) noexcept
{
    data.MPEGVersion = 0;
    data.Layer = 0;
    data.SamplingRate = 0;
    data.BitRate = 0;
    data.Mode = 0;
    data.Copyright = false;
    data.Original = false;
    data.ProtectionBit = false;
    data.Padding = false;
    data.FrameLength = 0;
}

} // namespace

void ResetMPEGData(TMPEGData& data) noexcept
{
    ClearHeaderFields(data);
    data.Duration = 0;
    data.FileLength = 0;
    data.Encoder = MPEGEncoderUnknown;
}

bool IsValidMPEGData(const TMPEGData& data) noexcept
{
    return data.MPEGVersion != 0 && data.Layer != 0 && data.BitRate > 0 && data.SamplingRate > 0;
}

uint16_t CalcFrameLength(int32_t samplingRate, int32_t bitRate, bool padding) noexcept
{
    if (samplingRate < 1)
        return 0;
    double v = std::trunc(static_cast<double>(bitRate) * 144000.0 / samplingRate) + (padding ? 1 : 0);
    // Keep the low 16 bits like the record's field; values no header can
    // give (negative or huge rates) must not turn into undefined casts.
    int64_t whole = (v > -9.0e18 && v < 9.0e18) ? static_cast<int64_t>(v) : 0;
    return static_cast<uint16_t>(whole);
}

namespace {

// Play time in seconds from the whole file's size, low 16 bits kept.
uint16_t EstimateDuration(int64_t fileLength, int32_t bitRate) noexcept
{
    if (bitRate <= 0)
        return 0;
    return static_cast<uint16_t>(fileLength * 8 / (static_cast<int64_t>(bitRate) * 1000));
}

} // namespace

bool DecodeFrameHeader(uint32_t h, TMPEGData& data) noexcept
{
    ClearHeaderFields(data);
    if ((h & 0xFFE00000u) != 0xFFE00000u)
        return false;
    static const uint8_t kVersion[4] = {3, 0, 2, 1};
    data.MPEGVersion = kVersion[(h >> 19) & 3];
    if (data.MPEGVersion == 0)
        return IsValidMPEGData(data);
    unsigned layerBits = (h >> 17) & 3;
    data.Layer = layerBits == 0 ? 0 : static_cast<uint8_t>(4 - layerBits);
    data.SamplingRate = MPEGSampleRates[data.MPEGVersion][(h >> 10) & 3];
    data.ProtectionBit = (h >> 16) & 1;
    data.Copyright = (h >> 3) & 1;
    data.Original = (h >> 2) & 1;
    data.Mode = static_cast<uint8_t>((h >> 6) & 3);
    data.Padding = (h >> 9) & 1;
    if (data.Layer >= 1 && data.Layer <= 3)
        data.BitRate = MPEGBitRates[data.MPEGVersion][data.Layer][(h >> 12) & 15];
    data.Duration = EstimateDuration(data.FileLength, data.BitRate);
    data.FrameLength = CalcFrameLength(data.SamplingRate, data.BitRate, data.Padding);
    return IsValidMPEGData(data);
}

int64_t ID3v2TagLength(const unsigned char* b, size_t n) noexcept
{
    // "ID3", major and revision below 0xFF, flags, four size bytes below
    // 0x80 (7 bits each); a set footer flag (0x10) adds a 10-byte footer.
    if (n < 10 || b[0] != 'I' || b[1] != 'D' || b[2] != '3' || b[3] == 0xFF || b[4] == 0xFF)
        return 0;
    if ((b[6] | b[7] | b[8] | b[9]) & 0x80)
        return 0;
    int64_t body = (int64_t(b[6]) << 21) | (int64_t(b[7]) << 14) | (int64_t(b[8]) << 7) | b[9];
    return 10 + body + ((b[5] & 0x10) ? 10 : 0);
}

namespace {

// Byte tables for the cheap test of a candidate, exactly the conditions
// under which DecodeFrameHeader returns true. Second byte: the three low
// sync bits, a version other than the reserved one, a layer other than the
// reserved one. Third byte: bit-rate index 1..14 and a sampling index 0..2
// (every such table entry is non-zero).
struct TCandidateTables {
    std::array<bool, 256> Second{};
    std::array<bool, 256> Third{};
    TCandidateTables()
    {
        for (unsigned v = 0; v < 256; ++v) {
            Second[v] = (v & 0xE0) == 0xE0 && ((v >> 3) & 3) != 1 && ((v >> 1) & 3) != 0;
            unsigned rate = v >> 4;
            Third[v] = rate != 0 && rate != 15 && ((v >> 2) & 3) != 3;
        }
    }
};
const TCandidateTables kTables;

inline uint32_t Header(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Accepts a decoded candidate at s when its frame ends inside the file.
inline bool FrameFits(const TMPEGData& data, int64_t size, int64_t s)
{
    int64_t rest = size - s - data.FrameLength + (data.ProtectionBit ? 2 : 0);
    return IsValidMPEGData(data) && rest > 0;
}

class TMemorySource final : public TMPEGSource {
public:
    TMemorySource(const void* bytes, size_t size) : FBytes(static_cast<const unsigned char*>(bytes)), FSize(size) {}
    int64_t Size() const override { return static_cast<int64_t>(FSize); }
    size_t ReadAt(int64_t offset, void* buf, size_t n) const override
    {
        if (offset < 0 || static_cast<uint64_t>(offset) >= FSize)
            return 0;
        size_t k = std::min(n, FSize - static_cast<size_t>(offset));
        if (k)
            std::memcpy(buf, FBytes + offset, k);
        return k;
    }

private:
    const unsigned char* FBytes;
    size_t FSize;
};

class TFileSource final : public TMPEGSource {
public:
    explicit TFileSource(const TFileReader& file) : FFile(file) {}
    int64_t Size() const override { return FFile.Size(); }
    size_t ReadAt(int64_t offset, void* buf, size_t n) const override { return FFile.ReadAt(offset, buf, n); }

private:
    const TFileReader& FFile;
};

// Walks q up to stop and returns the first position whose first two bytes
// can start a header (0xFF, then a second byte that kTables.Second allows),
// or stop. ff counts the 0xFF bytes passed. Reads no byte beyond stop
// itself (stop lies at least 3 bytes before the block's end).
const unsigned char* DenseScan(const unsigned char* q, const unsigned char* stop, unsigned& ff)
{
#if defined(__SSE2__)
    // Sixteen positions per step: 0xFF, then a second byte with the three
    // low sync bits, a version other than 01 and a layer other than 00 (the
    // tests kTables.Second makes). Other machines take the byte walk below.
    const __m128i kFF = _mm_set1_epi8(static_cast<char>(0xFF));
    const __m128i kE0 = _mm_set1_epi8(static_cast<char>(0xE0));
    const __m128i k18 = _mm_set1_epi8(0x18);
    const __m128i k08 = _mm_set1_epi8(0x08);
    const __m128i k06 = _mm_set1_epi8(0x06);
    const __m128i kOne = _mm_set1_epi8(1);
    const __m128i kZero = _mm_setzero_si128();
    __m128i count = kZero;
    while (q + 16 <= stop) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        __m128i n = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 1));
        __m128i isFF = _mm_cmpeq_epi8(x, kFF);
        __m128i good = _mm_and_si128(isFF, _mm_cmpeq_epi8(_mm_and_si128(n, kE0), kE0));
        __m128i bad =
            _mm_or_si128(_mm_cmpeq_epi8(_mm_and_si128(n, k18), k08), _mm_cmpeq_epi8(_mm_and_si128(n, k06), kZero));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(bad, good)));
        if (mask) {
            q += std::countr_zero(mask);
            break;
        }
        count = _mm_add_epi64(count, _mm_sad_epu8(_mm_and_si128(isFF, kOne), kZero));
        q += 16;
    }
    ff += static_cast<unsigned>(_mm_cvtsi128_si32(count) + _mm_cvtsi128_si32(_mm_srli_si128(count, 8)));
    // On a candidate the walk below stops at once; otherwise it does the
    // last few positions.
#endif
    while (q < stop && !(q[0] == 0xFF && kTables.Second[q[1]])) {
        ff += q[0] == 0xFF;
        ++q;
    }
    return q;
}

// The block-reading frame search. Keeps its last block so that the bytes
// the analysis reads after the search (the encoder bytes at S, the Xing
// header after the side information) usually come from memory.
class TFrameSearch {
public:
    explicit TFrameSearch(const TMPEGSource& source) : FSource(source), FSize(source.Size()) {}

    int64_t Find(int64_t start, TMPEGData& data)
    {
        ResetMPEGData(data);
        data.FileLength = FSize;
        size_t blockSize = kFirstBlock;
        int64_t p = std::max<int64_t>(start, 0);
        while (p <= FSize - 4) {
            // The block read for the leading bytes usually holds the start.
            if (!(p >= FPos && p + 4 <= FPos + static_cast<int64_t>(FLen)))
                Load(p, blockSize + 3);
            blockSize = std::min(blockSize * 2, kMaxBlock);
            const unsigned char* d = FBuf.get();
            const unsigned char* q = d + (p - FPos);
            const unsigned char* last = d + FLen - 3; // candidates need 4 bytes
            unsigned nearHits = 0;
            while (q < last) {
                if (nearHits < kDenseAfter) {
                    const unsigned char* f =
                        static_cast<const unsigned char*>(std::memchr(q, 0xFF, static_cast<size_t>(last - q)));
                    if (!f) {
                        q = last;
                        break;
                    }
                    nearHits = (f - q < kNear) ? nearHits + 1 : 0;
                    q = f;
                } else {
                    // Many 0xFF bytes close together: test sixteen positions
                    // at a time instead of a memchr call per byte. Back to
                    // memchr when a stretch turns out sparse.
                    const unsigned char* stop = std::min(q + kDenseStretch, last);
                    unsigned ff = 0;
                    q = DenseScan(q, stop, ff);
                    if (q == stop) {
                        if (ff < kDenseStretch / kNear)
                            nearHits = 0;
                        continue;
                    }
                }
                if (kTables.Second[q[1]] && kTables.Third[q[2]]) {
                    int64_t s = FPos + (q - d);
                    DecodeFrameHeader(Header(q), data);
                    if (FrameFits(data, FSize, s))
                        return s;
                    ResetMPEGData(data);
                    data.FileLength = FSize;
                    q += 4; // the walk goes on after the candidate's four bytes
                } else {
                    ++q;
                }
            }
            p = FPos + (q - d);
        }
        ResetMPEGData(data);
        data.FileLength = FSize;
        return -1;
    }

    // Reads the first block of the search from offset 0.
    void LoadStart() { Load(0, kFirstBlock + 3); }

    // Copies up to n bytes at offset, from the last block when it holds
    // them, else from the source. Returns the count (short at the end).
    size_t Bytes(int64_t offset, unsigned char* out, size_t n)
    {
        if (offset >= FPos && offset + static_cast<int64_t>(n) <= FPos + static_cast<int64_t>(FLen)) {
            std::memcpy(out, FBuf.get() + (offset - FPos), n);
            return n;
        }
        return FSource.ReadAt(offset, out, n);
    }

private:
    static constexpr size_t kFirstBlock = 16 * 1024;
    static constexpr size_t kMaxBlock = 512 * 1024;
    static constexpr unsigned kDenseAfter = 8;
    static constexpr ptrdiff_t kNear = 16;
    static constexpr ptrdiff_t kDenseStretch = 4096;

    void Load(int64_t pos, size_t n)
    {
        if (FCap < n) {
            FBuf.reset(new unsigned char[n]); // no zero fill: it is read over
            FCap = n;
        }
        FPos = pos;
        FLen = FSource.ReadAt(pos, FBuf.get(), n);
        if (FLen < 4 && pos <= FSize - 4)
            throw TFileError(ReadBeyondEndText, 0); // the file shrank
    }

    const TMPEGSource& FSource;
    int64_t FSize;
    std::unique_ptr<unsigned char[]> FBuf;
    size_t FCap = 0;
    int64_t FPos = 0;
    size_t FLen = 0;
};

} // namespace

int64_t FindFirstFrame(const TMPEGSource& source, int64_t start, TMPEGData& data)
{
    TFrameSearch search(source);
    return search.Find(start, data);
}

int64_t FindFirstFrameByteByByte(const TMPEGSource& source, int64_t start, TMPEGData& data)
{
    const int64_t size = source.Size();
    // A small read-ahead so the reference stays usable on large inputs;
    // the walk itself takes one byte per step.
    unsigned char buf[4096];
    int64_t bufPos = 0;
    size_t bufLen = 0;
    auto byteAt = [&](int64_t off) -> unsigned char {
        if (off < bufPos || off >= bufPos + static_cast<int64_t>(bufLen)) {
            bufPos = off;
            bufLen = source.ReadAt(off, buf, sizeof buf);
            if (bufLen == 0)
                throw TFileError(ReadBeyondEndText, 0);
        }
        return buf[off - bufPos];
    };
    auto read4 = [&](int64_t off) {
        return (uint32_t(byteAt(off)) << 24) | (uint32_t(byteAt(off + 1)) << 16) | (uint32_t(byteAt(off + 2)) << 8) |
               byteAt(off + 3);
    };

    ResetMPEGData(data);
    data.FileLength = size;
    int64_t pos = std::max<int64_t>(start, 0); // next byte to read
    if (size - pos < 4)
        return -1;
    uint32_t h = read4(pos);
    pos += 4;
    for (;;) {
        if (DecodeFrameHeader(h, data)) {
            int64_t s = pos - 4;
            if (FrameFits(data, size, s))
                return s;
            ResetMPEGData(data);
            data.FileLength = size;
            if (size - pos < 4)
                break;
            h = read4(pos);
            pos += 4;
            continue;
        }
        if (pos >= size)
            break;
        h = (h << 8) | byteAt(pos++);
    }
    ResetMPEGData(data);
    data.FileLength = size;
    return -1;
}

int XingOffset(const TMPEGData& data) noexcept
{
    // The Xing header follows the frame header (4 bytes) and the side
    // information: 32 bytes for MPEG-1 with two channels, 17 for MPEG-1
    // mono and for MPEG-2/2.5 with two channels, 9 for MPEG-2/2.5 mono.
    const bool mono = data.Mode == 3;
    if (data.MPEGVersion == 1)
        return mono ? 21 : 36;
    return mono ? 13 : 21;
}

int AnalyzeMPEGSource(TMPEGData& data, const TMPEGSource& source)
{
    ResetMPEGData(data);
    const int64_t size = source.Size();
    if (size <= 5)
        return 0;
    data.FileLength = size;

    TFrameSearch search(source);
    // A well-formed ID3v2 tag at the start is skipped as a whole: its
    // UTF-16 text frames begin with FF FE, which passes as a Layer I header.
    search.LoadStart();
    unsigned char head[10];
    int64_t start = ID3v2TagLength(head, search.Bytes(0, head, sizeof head));
    const int64_t s = search.Find(start, data);
    if (s < 0)
        return -1;

    unsigned char x[12];
    if (search.Bytes(s + XingOffset(data), x, sizeof x) == sizeof x && std::memcmp(x, "Xing", 4) == 0 && x[7] == 0x0F) {
        uint32_t frames = Header(x + 8);
        // A frame count of 0 gives no average: the header's values stay.
        if (frames != 0) {
            // Layer III frames of MPEG-2 and 2.5 hold 576 samples, half of
            // MPEG-1's 1152, so the same bytes per frame mean half the rate.
            const double factor = (data.MPEGVersion != 1 && data.Layer == 3) ? 72000.0 : 144000.0;
            data.Encoder = "Audio Catalyst VBR";
            data.FrameLength = static_cast<uint16_t>(data.FileLength / frames);
            data.BitRate = static_cast<int32_t>(std::trunc(double(data.FrameLength) * data.SamplingRate / factor)) -
                           (data.Padding ? 1 : 0);
            data.Duration = EstimateDuration(data.FileLength, data.BitRate);
        }
    }

    unsigned char e[8] = {};
    search.Bytes(s, e, sizeof e);
    switch (e[3]) {
    case 0x04: data.Encoder = e[6] == 0x0F ? "Mp3 Compressor" : "Xing 2.20"; break;
    case 0x44:
        if (e[7] == 0)
            data.Encoder = "l3Enc";
        else if (e[6] == 1)
            data.Encoder = "Audioactive P. Studio";
        else
            data.Encoder = "mp3 Producer";
        break;
    case 0x6C: data.Encoder = "Audio Catalyst"; break;
    case 0x4C: data.Encoder = "Audio Catalyst VBR"; break;
    default: break;
    }
    return 0;
}

int AnalyzeMPEGBuffer(TMPEGData& data, const void* bytes, size_t size)
{
    TMemorySource source(bytes, size);
    return AnalyzeMPEGSource(data, source);
}

int AnalyzeMPEGFile(TMPEGData& data, const std::string& fileName)
{
    ResetMPEGData(data);
    // -1 when no regular file of that name exists (a folder or a device is
    // no file), the error number when it cannot be opened.
    TFileReader file;
    int result = file.Open(fileName);
    if (result != 0)
        return result;
    try {
        TFileSource source(file);
        result = AnalyzeMPEGSource(data, source);
    } catch (const TFileError& e) {
        ResetMPEGData(data);
        result = e.ErrorCode() > 0 ? e.ErrorCode() : EIO;
    }
    return result;
}

} // namespace zarlo
