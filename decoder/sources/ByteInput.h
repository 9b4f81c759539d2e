// The bytes a source decodes: a regular file, or the owner's input
// procedures; read, seek, tell and size in one shape, for the sources whose
// libraries take callbacks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "decoder/sources/Source.h"

namespace zarlo::elamp {

class TByteInput {
public:
    TByteInput() = default;
    ~TByteInput() { Close(); }
    TByteInput(const TByteInput&) = delete;
    TByteInput& operator=(const TByteInput&) = delete;

    // A regular file; false when it is none or cannot be opened.
    bool OpenFile(const std::string& name);
    // The owner's procedures (copied); seekable gets whether they can seek.
    bool OpenProcs(const TInputProcs& procs, bool& seekable);
    // Up to n bytes; the count read, 0 at the end, -1 on failure.
    long Read(void* buf, std::size_t n);
    // whence as lseek's; the new offset, or -1.
    std::int64_t Seek(std::int64_t offset, int whence);
    std::int64_t Tell();
    // The stream's size in bytes, -1 when not known.
    std::int64_t Size();
    bool Seekable() const { return FSeekable; }
    bool AtEnd() const { return FAtEnd; }
    bool IsOpen() const { return FFd >= 0 || FProcsOpen; }
    void Close();

private:
    int FFd = -1;
    TInputProcs FProcs;
    std::int32_t FProcData = 0;
    bool FProcsOpen = false;
    bool FSeekable = false;
    bool FAtEnd = false;
    std::int64_t FOffset = 0; // of the procedures' stream
};

} // namespace zarlo::elamp
