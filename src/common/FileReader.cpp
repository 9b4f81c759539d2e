/*
 * Reads regular files through a descriptor that TFileReader owns. Open checks the file and notes
 * its size and time; ReadAt does the actual reading, and ReadExactAt, ReadAll and ReadWholeFile
 * build on it. Open reports failure by its return value, which OpenExisting and ReadWholeFile turn
 * into exceptions.
 */
#include "common/FileReader.h"

#include "common/FileError.h"
#include "common/Translate.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace zarlo {

bool FileExists(const std::string& fileName) noexcept
{
    struct stat st;
    return !fileName.empty() && ::stat(fileName.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ReadWholeFile(const std::string& fileName)
{
    TFileReader file;
    int r = file.Open(fileName);
    if (r < 0) {
        // No regular file: say why in the system's words.
        struct stat st;
        // Open's -1 carries no reason, so a second stat finds one: a missing name gives its own
        // errno, a folder EISDIR, a FIFO or device ENXIO.
        TFileError::Raise(::stat(fileName.c_str(), &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : ENXIO);
    }
    if (r > 0)
        TFileError::Raise(r);
    return file.ReadAll();
}

TFileReader::~TFileReader() { Close(); }

void TFileReader::Close() noexcept
{
    if (FFd >= 0)
        ::close(FFd);
    FFd = -1;
    FSize = 0;
}

int TFileReader::Open(const std::string& fileName)
{
    Close();
    FFileName = fileName;
    // The open comes first; whether a file of that name exists is asked
    // only when it fails (one system call less on the common path).
    int fd;
    do
        fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // Saved before FileExists, whose stat may overwrite errno, and kept above 0 so that it
        // cannot be taken for success or for -1.
        int e = errno > 0 ? errno : EIO;
        return FileExists(fileName) ? e : -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        int e = errno > 0 ? errno : EIO;
        ::close(fd);
        return e;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    // Set only after every check, so a failed Open leaves the reader closed with size 0.
    FFd = fd;
    FSize = static_cast<int64_t>(st.st_size);
    FMtime = static_cast<int64_t>(st.st_mtime);
    return 0;
}

bool TFileReader::OpenExisting(const std::string& fileName)
{
    int r = Open(fileName);
    if (r > 0)
        TFileError::Raise(r);
    return r == 0;
}

size_t TFileReader::ReadAt(int64_t offset, void* buf, size_t n) const
{
    if (FFd < 0)
        TFileError::Raise(EBADF);
    size_t done = 0;
    while (done < n) {
        ssize_t r = ::pread(FFd, static_cast<char*>(buf) + done, n - done,
                            static_cast<off_t>(offset + static_cast<int64_t>(done)));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            TFileError::Raise(errno);
        }
        // End of file: asking for 4 bytes at offset 8 of a 10-byte file returns 2.
        if (r == 0)
            break;
        done += static_cast<size_t>(r);
    }
    return done;
}

void TFileReader::ReadExactAt(int64_t offset, void* buf, size_t n) const
{
    if (ReadAt(offset, buf, n) != n)
        throw TFileError(Tr("Common", ReadBeyondEndText), 0);
}

std::string TFileReader::ReadAll() const
{
    std::string data;
    try {
        // Straight into the string's storage for the size the open saw,
        // then whatever was added since.
        data.resize(static_cast<size_t>(FSize));
        data.resize(ReadAt(0, data.data(), data.size()));
        // A file that shrank since the open is done here. Otherwise read on until a read gives 0
        // bytes, which also covers files that report size 0 but have content, as many under /proc
        // do.
        if (data.size() == static_cast<size_t>(FSize)) {
            char buf[1 << 16];
            while (size_t n = ReadAt(static_cast<int64_t>(data.size()), buf, sizeof buf))
                data.append(buf, n);
        }
    } catch (const std::bad_alloc&) {
        RaiseNoMemory(FFileName);
    } catch (const std::length_error&) {
        RaiseNoMemory(FFileName);
    }
    return data;
}

} // namespace zarlo
