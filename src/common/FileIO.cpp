#include "FileIO.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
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
    TFileReader file;
    int r = file.Open(fileName);
    if (r < 0) {
        // No regular file: say why in the system's words.
        struct stat st;
        TFileError::Raise(::stat(fileName.c_str(), &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : ENXIO);
    }
    if (r > 0)
        TFileError::Raise(r);
    return file.ReadAll();
}

void RaiseNoMemory(const std::string& fileName) { throw TFileError("Not enough memory to load " + fileName, ENOMEM); }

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
    FFd = fd;
    FSize = static_cast<int64_t>(st.st_size);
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
        if (r == 0)
            break;
        done += static_cast<size_t>(r);
    }
    return done;
}

void TFileReader::ReadExactAt(int64_t offset, void* buf, size_t n) const
{
    if (ReadAt(offset, buf, n) != n)
        throw TFileError(ReadBeyondEndText, 0);
}

std::string TFileReader::ReadAll() const
{
    std::string data;
    try {
        // Straight into the string's storage for the size the open saw,
        // then whatever was added since.
        data.resize(static_cast<size_t>(FSize));
        data.resize(ReadAt(0, data.data(), data.size()));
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
