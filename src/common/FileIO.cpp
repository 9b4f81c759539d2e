#include "FileIO.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zarlo {

void TFileError::Raise(int errorCode) { throw TFileError(std::strerror(errorCode), errorCode); }

bool FileExists(const std::string& fileName) noexcept
{
    struct stat st;
    return !fileName.empty() && ::stat(fileName.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ReadWholeFile(const std::string& fileName)
{
    int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        TFileError::Raise(errno);
    std::string data;
    struct stat st;
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        data.reserve(static_cast<size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
        // Read straight into the string's storage when the size is known.
        ssize_t n;
        if (data.capacity() > data.size()) {
            size_t old = data.size();
            size_t room = data.capacity() - old;
            data.resize(data.capacity());
            n = ::read(fd, data.data() + old, room);
            data.resize(old + (n > 0 ? static_cast<size_t>(n) : 0));
        } else {
            n = ::read(fd, buf, sizeof buf);
            if (n > 0)
                data.append(buf, static_cast<size_t>(n));
        }
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            int e = errno;
            ::close(fd);
            TFileError::Raise(e);
        }
    }
    ::close(fd);
    return data;
}

namespace {

// The temporary file's name: the target's name + ".tmp-XXXXXX" in the same
// folder, the target's part shortened so that the whole stays within the
// 255-byte limit of a name (a target at that limit must still save).
std::string TempNameFor(const std::string& fileName)
{
    constexpr size_t NameMax = 255;
    constexpr std::string_view Suffix = ".tmp-XXXXXX";
    std::string folder = ExtractFilePath(fileName);
    std::string name = fileName.substr(folder.size());
    if (name.size() > NameMax - Suffix.size())
        name.resize(NameMax - Suffix.size());
    return folder + name + std::string(Suffix);
}

// The file a save replaces: for a symbolic link, the file it points to, so
// that the link stays in place and the real file gets the new content (as
// writing into the file would do). A link to nothing keeps its own name.
std::string SaveTarget(const std::string& fileName)
{
    struct stat st;
    if (::lstat(fileName.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return fileName;
    char* real = ::realpath(fileName.c_str(), nullptr);
    if (!real)
        return fileName;
    std::string target(real);
    ::free(real);
    return target;
}

} // namespace

TAtomicFile::TAtomicFile(const std::string& fileName) :
    FFileName(SaveTarget(fileName)),
    FTempName(TempNameFor(FFileName))
{
    FFd = ::mkstemp(FTempName.data());
    if (FFd < 0)
        TFileError::Raise(errno);
    // Keep the permissions an existing file had; a new file gets the usual
    // mode for documents (0666 less the umask).
    struct stat st;
    mode_t mode;
    if (::stat(FFileName.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(FFd, mode) != 0) {
        int e = errno;
        Discard();
        TFileError::Raise(e);
    }
}

TAtomicFile::~TAtomicFile() { Discard(); }

void TAtomicFile::Discard() noexcept
{
    if (FFd >= 0) {
        ::close(FFd);
        ::unlink(FTempName.c_str());
        FFd = -1;
    }
}

void TAtomicFile::Write(std::string_view bytes)
{
    if (FFd < 0)
        TFileError::Raise(EBADF);
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(FFd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            int e = errno;
            Discard();
            TFileError::Raise(e);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
}

void TAtomicFile::Commit()
{
    if (FFd < 0)
        TFileError::Raise(EBADF);
    if (::fsync(FFd) != 0) {
        int e = errno;
        Discard();
        TFileError::Raise(e);
    }
    int fd = FFd;
    FFd = -1;
    if (::close(fd) != 0) {
        int e = errno;
        ::unlink(FTempName.c_str());
        TFileError::Raise(e);
    }
    if (::rename(FTempName.c_str(), FFileName.c_str()) != 0) {
        int e = errno;
        ::unlink(FTempName.c_str());
        TFileError::Raise(e);
    }
}

void WriteFileAtomic(const std::string& fileName, std::string_view bytes)
{
    TAtomicFile file(fileName);
    file.Write(bytes);
    file.Commit();
}

std::string ExtractFilePath(const std::string& fileName)
{
    auto pos = fileName.find_last_of('/');
    return pos == std::string::npos ? std::string() : fileName.substr(0, pos + 1);
}

std::string ExtractFileName(const std::string& fileName)
{
    auto pos = fileName.find_last_of('/');
    return pos == std::string::npos ? fileName : fileName.substr(pos + 1);
}

} // namespace zarlo
