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
    ApplyXingHeader(x, search.Bytes(s + XingOffset(data), x, sizeof x), data);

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
