// The block frame search against the byte-by-byte walk. The input is tiled
// up to a length chosen by its first two bytes, so the search also crosses
// its block boundaries (64 KiB and more) with a small corpus.
#include "media/MpegAnalysis.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace zarlo;

namespace {

class TTiledSource final : public TMPEGSource {
public:
    TTiledSource(const uint8_t* p, size_t n, int64_t size) : FP(p), FN(n), FSize(size) {}
    int64_t Size() const override { return FSize; }
    size_t ReadAt(int64_t offset, void* buf, size_t n) const override
    {
        if (offset >= FSize)
            return 0;
        size_t k = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), FSize - offset));
        auto* out = static_cast<uint8_t*>(buf);
        size_t at = static_cast<size_t>(offset) % FN;
        for (size_t i = 0; i < k;) {
            size_t piece = std::min(k - i, FN - at);
            std::memcpy(out + i, FP + at, piece);
            i += piece;
            at = 0;
        }
        return k;
    }

private:
    const uint8_t* FP;
    size_t FN;
    int64_t FSize;
};

bool Same(const TMPEGData& a, const TMPEGData& b)
{
    return a.Duration == b.Duration && a.FileLength == b.FileLength && a.MPEGVersion == b.MPEGVersion &&
           a.Layer == b.Layer && a.SamplingRate == b.SamplingRate && a.BitRate == b.BitRate && a.Mode == b.Mode &&
           a.Copyright == b.Copyright && a.Original == b.Original && a.ProtectionBit == b.ProtectionBit &&
           a.Padding == b.Padding && a.FrameLength == b.FrameLength && a.Encoder == b.Encoder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    // Length: the pattern itself, or up to 2 × 65536 + pattern tiled.
    int64_t length = static_cast<int64_t>(size - 3);
    unsigned sel = (unsigned(data[0]) << 8) | data[1];
    if (sel & 0x8000)
        length += static_cast<int64_t>(sel & 0x7FFF) * 4;
    int64_t start = data[2] % 16;
    if (size == 3)
        return 0;
    TTiledSource source(data + 3, size - 3, length);
    TMPEGData fast, slow;
    int64_t a = FindFirstFrame(source, start, fast);
    int64_t b = FindFirstFrameByteByByte(source, start, slow);
    if (a != b || !Same(fast, slow))
        abort();
    return 0;
}
