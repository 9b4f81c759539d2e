// The search for the first MPEG audio frame of a stream: over any source of
// random-access bytes, in large blocks, looking only at bytes that can start
// a header; and a plain byte-by-byte walk to compare it with.
#pragma once

#include "media/FrameHeader.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace zarlo {

// How far the search goes: a frame must start within this many bytes of
// the offset the search starts from, or the stream counts as without one.
// The analysis starts after a leading ID3v2 tag, skipped by the size in its
// header, so what a real song may hold before its first frame is padding, a
// second tag, or a tag whose size field is wrong. The largest thing a tag
// carries is a cover picture, and even an uncompressed 3000 x 3000 RGB
// picture is 25.7 MiB; 32 MiB is beyond all of that. A file of other data
// (a video, a disk image, a sparse file of zeros) is then given up after
// 32 MiB instead of being read to its end.
inline constexpr int64_t MaxFrameSearchBytes = int64_t(32) << 20;

// Random-access bytes the analysis reads from: a file or a memory buffer.
class TMPEGSource {
public:
    virtual ~TMPEGSource() = default;
    virtual int64_t Size() const = 0;
    // Reads up to n bytes at offset into buf; returns the count read (short
    // only at the end). Throws TFileError on an input/output failure.
    virtual size_t ReadAt(int64_t offset, void* buf, size_t n) const = 0;
};

// The block-reading frame search. Keeps its last block so that the bytes
// the analysis reads after the search (the encoder bytes at S, the Xing
// header after the side information) usually come from memory.
class TFrameSearch {
public:
    explicit TFrameSearch(const TMPEGSource& source) : FSource(source), FSize(source.Size()) {}

    // The frame search from offset start (see FindFirstFrame).
    int64_t Find(int64_t start, TMPEGData& data);

    // Reads the first block of the search from offset 0.
    void LoadStart() { Load(0, kFirstBlock + 3); }

    // Copies up to n bytes at offset, from the last block when it holds
    // them, else from the source. Returns the count (short at the end).
    size_t Bytes(int64_t offset, unsigned char* out, size_t n);

private:
    static constexpr size_t kFirstBlock = 16 * 1024;
    static constexpr size_t kMaxBlock = 512 * 1024;
    static constexpr unsigned kDenseAfter = 8;
    static constexpr ptrdiff_t kNear = 16;
    static constexpr ptrdiff_t kDenseStretch = 4096;

    void Load(int64_t pos, size_t n);

    const TMPEGSource& FSource;
    int64_t FSize;
    std::unique_ptr<unsigned char[]> FBuf;
    size_t FCap = 0;
    int64_t FPos = 0;
    size_t FLen = 0;
};

// The frame search from offset start: the first candidate, starting before
// start + MaxFrameSearchBytes, whose header decodes valid and whose frame
// ends inside the file. Returns its offset and leaves data decoded from it
// (FileLength = the source's size), or returns -1 with data reset. Reads in
// large blocks, no byte past the bound's last candidate, and looks only at
// bytes that can start a header, in the same order as
// FindFirstFrameByteByByte.
int64_t FindFirstFrame(const TMPEGSource& source, int64_t start, TMPEGData& data);

// The plain reference walk: one byte per step through a 4-byte window,
// within the same bound. Kept for tests and fuzzing, which compare it with
// FindFirstFrame.
int64_t FindFirstFrameByteByByte(const TMPEGSource& source, int64_t start, TMPEGData& data);

} // namespace zarlo
