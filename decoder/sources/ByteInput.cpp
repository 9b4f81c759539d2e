// The bytes of a file or of the owner's input procedures.
#include "decoder/sources/ByteInput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>

namespace zarlo::elamp {

// Whatever was open before is closed first, so a call that fails leaves the object closed and not
// on its former input.
bool TByteInput::OpenFile(const std::string& name)
{
    Close();
    struct stat st {};
    // The kind of file is checked before the open, because opening a FIFO for reading would block
    // until a writer came.
    if (name.empty() || ::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    FFd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    FSeekable = FFd >= 0;
    FAtEnd = false;
    return FFd >= 0;
}

bool TByteInput::OpenProcs(const TInputProcs& procs, bool& seekable)
{
    Close();
    FProcs = procs;
    std::int32_t ud = 0;
    ESByteBool canSeek = 0;
    if (!procs.Open || !ESTrue(procs.Open(procs.User, &ud, &canSeek)))
        return false;
    FProcData = ud;
    FProcsOpen = true;
    // Both the owner's flag and a Seek procedure are required, so Seek below can't call a null
    // pointer.
    FSeekable = seekable = canSeek != 0 && procs.Seek != nullptr;
    FOffset = 0;
    FAtEnd = false;
    return true;
}

long TByteInput::Read(void* buf, std::size_t n)
{
    if (FFd >= 0) {
        for (;;) {
            const ssize_t got = ::read(FFd, buf, n);
            if (got < 0 && errno == EINTR)
                continue;
            FAtEnd = got == 0;
            return static_cast<long>(got);
        }
    }
    if (!FProcsOpen)
        return -1;
    // The procedures count in 32 bits, so a larger request is cut to INT32_MAX and the caller gets
    // a short read.
    const std::int32_t want = static_cast<std::int32_t>(std::min<std::size_t>(n, INT32_MAX));
    std::int32_t got = 0;
    if (!ESTrue(FProcs.Read(FProcs.User, FProcData, buf, want, &got)) || got < 0 || got > want)
        return -1;
    FOffset += got;
    // A request for 0 bytes also gives 0, so only an empty answer to a real request counts as the
    // end.
    FAtEnd = got == 0 && want > 0;
    return got;
}

std::int64_t TByteInput::Seek(std::int64_t offset, int whence)
{
    FAtEnd = false;
    if (FFd >= 0)
        return ::lseek(FFd, static_cast<off_t>(offset), whence);
    // An offset beyond 32 bits is refused, since the cast below would turn 2147483648 into
    // -2147483648.
    if (!FProcsOpen || !FSeekable || offset > INT32_MAX || offset < INT32_MIN)
        return -1;
    // pos carries the offset in and the new position out; Tell later answers from it.
    std::int32_t pos = static_cast<std::int32_t>(offset);
    const std::int32_t mode = whence == SEEK_CUR ? esSeekCur : whence == SEEK_END ? esSeekEnd : esSeekSet;
    if (!ESTrue(FProcs.Seek(FProcs.User, FProcData, &pos, mode)) || pos < 0)
        return -1;
    FOffset = pos;
    return pos;
}

std::int64_t TByteInput::Tell()
{
    if (FFd >= 0)
        return ::lseek(FFd, 0, SEEK_CUR);
    return FProcsOpen ? FOffset : -1;
}

std::int64_t TByteInput::Size()
{
    if (FFd >= 0) {
        struct stat st {};
        return ::fstat(FFd, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
    }
    std::int32_t size = 0;
    if (FProcsOpen && FProcs.GetSize && ESTrue(FProcs.GetSize(FProcs.User, FProcData, &size)) && size >= 0)
        return size;
    return -1;
}

void TByteInput::Close()
{
    if (FFd >= 0)
        ::close(FFd);
    FFd = -1;
    // Clearing the flag afterwards keeps a second Close, such as the destructor's, from closing
    // FProcData twice.
    if (FProcsOpen && FProcs.Close)
        FProcs.Close(FProcs.User, FProcData);
    FProcsOpen = false;
}

} // namespace zarlo::elamp
