#include "media/MpegAnalysis.h"

#include "common/FileError.h"
#include "common/FileReader.h"
#include "media/ID3v2Tag.h"
#include "media/XingHeader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zarlo {

namespace {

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

// The stream's play time in milliseconds (see TMPEGData::LengthMs), from
// the first frame at start, its header decoded into data (the Xing rule
// applied), and the bytes at the Xing header's place.
int64_t StreamLengthMs(const TMPEGData& data, const TMPEGSource& source, int64_t start, const unsigned char* x,
                       size_t n)
{
    const bool v1 = data.MPEGVersion == 1;
    const int64_t samples = data.Layer == 1 ? 384 : data.Layer == 2 || v1 ? 1152 : 576;
    if (n >= 12 && (std::memcmp(x, "Xing", 4) == 0 || std::memcmp(x, "Info", 4) == 0) && (x[7] & 1) &&
        data.SamplingRate > 0) {
        const int64_t frames = (int64_t(x[8]) << 24) | (int64_t(x[9]) << 16) | (int64_t(x[10]) << 8) | x[11];
        if (frames > 0)
            return frames * samples * 1000 / data.SamplingRate;
    }
    // A header the Xing rule made an average of has a frame count, used
    // above; otherwise this is the first frame's own rate.
    const int32_t rate = data.BitRate;
    if (rate <= 0)
        return 0;
    int64_t bytes = source.Size() - start;
    unsigned char tag[3] = {};
    if (bytes > 128 && source.ReadAt(source.Size() - 128, tag, 3) == 3 && std::memcmp(tag, "TAG", 3) == 0)
        bytes -= 128;
    return bytes * 8 / rate; // bits at kbit/s give milliseconds
}

} // namespace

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
    const int64_t start = static_cast<int64_t>(ID3v2TagSize(head, search.Bytes(0, head, sizeof head)));
    const int64_t s = search.Find(start, data);
    if (s < 0)
        return -1;

    unsigned char x[12];
    const size_t got = search.Bytes(s + XingOffset(data), x, sizeof x);
    const bool averaged = ApplyXingHeader(x, got, data);
    data.LengthMs = StreamLengthMs(data, source, s, x, got);
    // Without a Xing average the play time is the sound's alone: the tags
    // before the first frame and a closing ID3v1 tag are no sound (a large
    // cover picture would otherwise add seconds). Low 16 bits, as ever.
    if (!averaged && data.BitRate > 0)
        data.Duration = static_cast<uint16_t>(data.LengthMs / 1000);

    unsigned char e[8] = {};
    search.Bytes(s, e, sizeof e);
    GuessEncoder(e, data);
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
    const int result = file.Open(fileName);
    if (result != 0)
        return result;
    return AnalyzeMPEGFile(data, file);
}

int AnalyzeMPEGFile(TMPEGData& data, const TFileReader& file)
{
    int result;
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
