/*
 * Gives tests scratch folders, a tiny file system, file writing, child processes without root
 * rights and counts of bytes read. The folder and mount classes tie cleanup to their destructors,
 * while RunAsOtherUser builds on StartAsOtherUser and turns the wait status into one number.
 */
#include "support/TestSupport.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zarlo::test {

TTempDir::TTempDir()
{
    // mkdtemp overwrites the six X in place, so it needs a writable string; the folder starts as
    // 0700, hence the chmod.
    std::string templ = (std::filesystem::temp_directory_path() / "zarlo-test-XXXXXX").string();
    if (::mkdtemp(templ.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    ::chmod(templ.c_str(), 0755);
    FPath = templ;
}

TTempDir::~TTempDir()
{
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
}

TSmallFileSystem::TSmallFileSystem(const std::string& path) : FPath(path)
{
    std::error_code ec;
    std::filesystem::create_directory(path, ec);
    if (ec)
        FError = ec.message();
    else if (::mount("zarlo-test", path.c_str(), "tmpfs", 0, "size=64k") != 0)
        FError = std::strerror(errno);
}

TSmallFileSystem::~TSmallFileSystem()
{
    if (Mounted())
        ::umount(FPath.c_str());
}

void WriteBytes(const std::string& path, const void* data, size_t size)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot create " + path);
    const char* p = static_cast<const char*>(data);
    // write may take fewer bytes than asked, so p and size advance by n until nothing is left.
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            throw std::runtime_error("cannot write " + path);
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    ::close(fd);
}

pid_t StartAsOtherUser(const std::function<int()>& fn)
{
    // Unflushed output would be copied into the child and could appear twice.
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    if (::geteuid() == 0) {
        // Groups go first: once the user id is given up, the right to change them is gone.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(NobodyId, NobodyId, NobodyId) != 0 ||
            ::setresuid(NobodyId, NobodyId, NobodyId) != 0)
            ::_exit(CannotSwitchUser);
    }
    // Stays 124 if fn throws; results outside 0..124 also become 124, which keeps 125 for
    // CannotSwitchUser.
    int r = 124;
    try {
        r = fn();
    } catch (...) {
    }
    ::_exit(r < 0 || r > 124 ? 124 : r);
}

int RunAsOtherUser(const std::function<int()>& fn)
{
    pid_t pid = StartAsOtherUser(fn);
    if (pid < 0)
        return CannotSwitchUser;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 124;
}

namespace {

int64_t ReadCount(const char* ioFile)
{
    const std::string io = ReadBytes(ioFile);
    const size_t at = io.find("rchar: ");
    // Skips the 7 characters of the label; "rchar: 512" gives 512.
    return at == std::string::npos ? -1 : std::stoll(io.substr(at + 7));
}

} // namespace

int64_t BytesReadByThisThread() { return ReadCount("/proc/thread-self/io"); }
int64_t BytesReadByThisProcess() { return ReadCount("/proc/self/io"); }

} // namespace zarlo::test
