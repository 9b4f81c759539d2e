// Test helpers for loads that run out of memory: a sparse file of any size,
// and running code in a child process whose address space is limited, so
// the allocation fails there and never in the test process.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zarlo::test {

// Sanitizers reserve terabytes of address space up front: a limit on it
// cannot be tested under them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool UnderSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool UnderSanitizer = true;
#else
constexpr bool UnderSanitizer = false;
#endif
#else
constexpr bool UnderSanitizer = false;
#endif

// A file of size bytes that takes no disk space (all zero). False on failure.
inline bool MakeSparseFile(const std::string& fileName, int64_t size)
{
    int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    return ::close(fd) == 0 && ok;
}

// Runs fn in a child process limited to limitBytes of address space and
// returns the text fn returned, or a description of how the child died.
// gtest assertions do not cross the fork: fn reports through its text.
// The address space this process has mapped now, in bytes (0 when
// /proc cannot tell).
inline uint64_t AddressSpaceInUse()
{
    unsigned long long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%llu", &pages) != 1)
            pages = 0;
        std::fclose(f);
    }
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
}

// With headroom, limitBytes is the room left above what the child has
// mapped when it starts, so the limit does not depend on how much the
// test process had taken before.
inline std::string RunWithAddressSpaceLimit(uint64_t limitBytes, const std::function<std::string()>& fn,
                                            bool headroom = false)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return "no pipe";
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid < 0)
        return "no fork";
    if (pid == 0) {
        ::close(fds[0]);
        if (headroom)
            limitBytes += AddressSpaceInUse();
        rlimit limit{limitBytes, limitBytes};
        std::string text = ::setrlimit(RLIMIT_AS, &limit) == 0 ? fn() : std::string("no limit");
        for (size_t done = 0; done < text.size();) {
            ssize_t n = ::write(fds[1], text.data() + done, text.size() - done);
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char buf[256];
    for (;;) {
        ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status))
        return "child killed by signal " + std::to_string(WTERMSIG(status));
    return text;
}

} // namespace zarlo::test
