#include "media/FrameSearch.h"

#include "common/FileError.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zarlo {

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

// The offset of the last candidate a search from start looks at: the last
// one with 4 bytes in the file, within the search's bound.
int64_t LastCandidate(int64_t size, int64_t start) { return std::min(size - 4, start + MaxFrameSearchBytes - 1); }

} // namespace

int64_t TFrameSearch::Find(int64_t start, TMPEGData& data)
{
    ResetMPEGData(data);
    data.FileLength = FSize;
    size_t blockSize = kFirstBlock;
    int64_t p = std::max<int64_t>(start, 0);
    const int64_t lastCandidate = LastCandidate(FSize, p);
    while (p <= lastCandidate) {
        // The block read for the leading bytes usually holds the start.
        if (!(p >= FPos && p + 4 <= FPos + static_cast<int64_t>(FLen)))
            Load(p, static_cast<size_t>(std::min<int64_t>(blockSize + 3, lastCandidate + 4 - p)));
        blockSize = std::min(blockSize * 2, kMaxBlock);
        const unsigned char* d = FBuf.get();
        const unsigned char* q = d + (p - FPos);
        // Candidates need 4 bytes, and start no later than lastCandidate.
        const unsigned char* last = d + std::min<int64_t>(static_cast<int64_t>(FLen) - 3, lastCandidate + 1 - FPos);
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

size_t TFrameSearch::Bytes(int64_t offset, unsigned char* out, size_t n)
{
    if (offset >= FPos && offset + static_cast<int64_t>(n) <= FPos + static_cast<int64_t>(FLen)) {
        std::memcpy(out, FBuf.get() + (offset - FPos), n);
        return n;
    }
    return FSource.ReadAt(offset, out, n);
}

void TFrameSearch::Load(int64_t pos, size_t n)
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
    const int64_t lastCandidate = LastCandidate(size, pos);
    if (pos > lastCandidate)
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
            if (pos > lastCandidate)
                break;
            h = read4(pos);
            pos += 4;
            continue;
        }
        if (pos - 3 > lastCandidate)
            break;
        h = (h << 8) | byteAt(pos++);
    }
    ResetMPEGData(data);
    data.FileLength = size;
    return -1;
}

} // namespace zarlo
