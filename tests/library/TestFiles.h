// Test helpers for file behaviour: a private temporary folder, whole-file
// reads and writes, and running a piece of code under an unprivileged user
// id (tests run as root, and root reads and writes whatever the modes say).
#pragma once

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zarlo::test {

// A fresh folder under the system's temporary folder, open to every user
// (so a child running as another user can reach it), removed at the end.
class TTempDir {
public:
    TTempDir()
    {
        std::string templ = (std::filesystem::temp_directory_path() / "zarlo-test-XXXXXX").string();
        if (::mkdtemp(templ.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        ::chmod(templ.c_str(), 0755);
        FPath = templ;
    }
    ~TTempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(FPath, ec);
    }
    std::string File(const std::string& name) const { return FPath + "/" + name; }
    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

inline std::string ReadBytes(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& fileName, const std::string& bytes)
{
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The unprivileged user id the tests switch to.
constexpr uid_t NobodyId = 65534;
// Exit status of a child that could not switch its user id.
constexpr int CannotSwitchUser = 125;

// Runs fn in a child process, under NobodyId when the tests run as root (an
// unprivileged run needs no switch), and returns fn's result (0..124), or
// CannotSwitchUser. gtest assertions do not cross the fork: fn reports
// through its result.
inline int RunAsOtherUser(const std::function<int()>& fn)
{
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid < 0)
        return CannotSwitchUser;
    if (pid == 0) {
        if (::geteuid() == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setresgid(NobodyId, NobodyId, NobodyId) != 0 ||
                ::setresuid(NobodyId, NobodyId, NobodyId) != 0)
                ::_exit(CannotSwitchUser);
        }
        int r = fn();
        ::_exit(r < 0 || r > 124 ? 124 : r);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 124;
}

} // namespace zarlo::test
