#include "common/AtomicFile.h"

#include "common/FileError.h"
#include "common/Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zarlo {

namespace {

// The temporary file's name: hidden, beside the target, "." + the target's
// name + ".tmp". One name per target, so a save killed midway leaves at most
// one such file, which the next save replaces. A name that would pass the
// 255-byte limit is shortened and gets a hash of the whole name, so targets
// that share a long beginning still get their own temporary file.
std::string TempNameFor(const std::string& fileName)
{
    constexpr size_t NameMax = 255;
    constexpr std::string_view Suffix = ".tmp";
    std::string folder = ExtractFilePath(fileName);
    std::string name = fileName.substr(folder.size());
    if (1 + name.size() + Suffix.size() > NameMax) {
        uint32_t hash = 2166136261u; // FNV-1a: the same name on every run
        for (unsigned char c : name)
            hash = (hash ^ c) * 16777619u;
        char tag[10];
        std::snprintf(tag, sizeof tag, "~%08x", static_cast<unsigned>(hash));
        name.resize(NameMax - 1 - Suffix.size() - 9);
        name += tag;
    }
    return folder + "." + name + std::string(Suffix);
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

bool InGroup(gid_t gid)
{
    if (gid == ::getegid())
        return true;
    int n = ::getgroups(0, nullptr);
    if (n <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(n));
    n = ::getgroups(n, groups.data());
    return n > 0 && std::find(groups.begin(), groups.begin() + n, gid) != groups.begin() + n;
}

// 0 when the user may write the existing file st describes, else the errno
// writing would give. Replacing a file only needs the folder's permission,
// so without this a write-protected file would be replaced silently. An
// ordinary user asks the file system (which knows access lists too); root
// passes every such check, so for root the permission bits are read as the
// file system reads them for anyone else: owner, group or others, whichever
// class applies.
int WriteDenied(const std::string& fileName, const struct stat& st)
{
    if (::geteuid() != 0)
        return ::faccessat(AT_FDCWD, fileName.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
    mode_t bit = st.st_uid == 0 ? S_IWUSR : InGroup(st.st_gid) ? S_IWGRP : S_IWOTH;
    return st.st_mode & bit ? 0 : EACCES;
}

// Refuses, with the system's text, to replace an existing file the user may
// not write; a missing target is fine. Fills st and returns true when the
// target exists.
bool CheckWritable(const std::string& fileName, struct stat& st)
{
    if (::stat(fileName.c_str(), &st) != 0)
        return false;
    if (int e = WriteDenied(fileName, st))
        TFileError::Raise(e);
    return true;
}

bool SameFile(int fd, const std::string& name)
{
    struct stat a, b;
    return ::fstat(fd, &a) == 0 && ::lstat(name.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes a temporary file left by a save that was killed. A save in
// progress holds a lock on its temporary file for its whole life: such a
// file is busy and stays. Only the holder of the lock removes the file, so
// the check and the removal cannot hit another save's file.
void RemoveStale(const std::string& tempName)
{
    int fd = ::open(tempName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return; // gone meanwhile: the caller tries again
        // A link or anything else no save creates: not ours to remove.
        TFileError::Raise(errno == ELOOP ? EEXIST : errno);
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        TFileError::Raise(EEXIST);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int e = errno;
        ::close(fd);
        TFileError::Raise(e == EWOULDBLOCK ? EBUSY : e);
    }
    int e = 0;
    if (SameFile(fd, tempName) && ::unlink(tempName.c_str()) != 0 && errno != ENOENT)
        e = errno;
    ::close(fd);
    if (e)
        TFileError::Raise(e);
}

// Creates the temporary file exclusively and locks it. Returns the open file.
int CreateTemp(const std::string& tempName)
{
    // A few rounds cover the races with another save that removes a stale
    // file at the same moment; a file that keeps coming back is busy.
    for (int round = 0; round < 16; ++round) {
        int fd = ::open(tempName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno != EEXIST)
                TFileError::Raise(errno);
            RemoveStale(tempName);
            continue;
        }
        // Between the creation and the lock another save may have taken the
        // fresh file for a stale one and removed it: then start again.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && SameFile(fd, tempName))
            return fd;
        ::close(fd);
    }
    TFileError::Raise(EBUSY);
}

// Makes a rename in the folder durable: without it a power cut right after
// the save can bring back the old directory entry. A folder that cannot be
// opened for reading or a file system without folder syncs gives nothing to
// do; a real write error is reported.
void SyncFolder(const std::string& fileName)
{
    std::string folder = ExtractFilePath(fileName);
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    int e = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    if (e != 0 && e != EINVAL && e != EROFS)
        TFileError::Raise(e);
}

} // namespace

TAtomicFile::TAtomicFile(const std::string& fileName) :
    FFileName(SaveTarget(fileName)),
    FTempName(TempNameFor(FFileName))
{
    struct stat st;
    const bool exists = CheckWritable(FFileName, st);
    FFd = CreateTemp(FTempName);
    // Keep the owner, group and permissions an existing file had (the owner
    // and group as far as the user may set them: root keeps both, another
    // user keeps a group he belongs to); a new file gets the usual mode for
    // documents (0666 less the umask). The mode goes last, as a change of
    // owner clears the set-id bits.
    mode_t mode;
    if (exists) {
        mode = st.st_mode & 07777;
        if (::fchown(FFd, st.st_uid, st.st_gid) != 0 && ::fchown(FFd, static_cast<uid_t>(-1), st.st_gid) != 0) {
            // Neither is allowed: the file becomes the user's own.
        }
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
    // Removed while the lock is held, so no other save can have taken the
    // name over in the meantime.
    if (FFd >= 0) {
        ::unlink(FTempName.c_str());
        ::close(FFd);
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
    try {
        // The target may have been write-protected while the content was
        // being written.
        struct stat st;
        CheckWritable(FFileName, st);
        if (::fsync(FFd) != 0)
            TFileError::Raise(errno);
        // The lock is kept until the file has its new name: a temporary file
        // that is closed before the rename could be taken for a stale one.
        if (::rename(FTempName.c_str(), FFileName.c_str()) != 0)
            TFileError::Raise(errno);
    } catch (...) {
        Discard();
        throw;
    }
    // The content is synced and in place: closing can report nothing more.
    ::close(FFd);
    FFd = -1;
    SyncFolder(FFileName);
}

bool RemoveLeftoverTemp(const std::string& fileName) noexcept
{
    try {
        const std::string tempName = TempNameFor(SaveTarget(fileName));
        struct stat st;
        if (::lstat(tempName.c_str(), &st) != 0)
            return false;
        RemoveStale(tempName);
        return ::lstat(tempName.c_str(), &st) != 0;
    } catch (...) {
        return false;
    }
}

void WriteFileAtomic(const std::string& fileName, std::string_view bytes)
{
    TAtomicFile file(fileName);
    file.Write(bytes);
    file.Commit();
}

} // namespace zarlo
