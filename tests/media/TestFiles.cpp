#include "TestFiles.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zarlo::test {

TTempDir::TTempDir()
{
    std::string tmpl = std::filesystem::temp_directory_path().string() + "/zarlo-media-XXXXXX";
    if (!::mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    FPath = tmpl;
    // The unprivileged checks must be able to reach the files inside.
    ::chmod(FPath.c_str(), 0755);
}

TTempDir::~TTempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
}

void WriteSparse(const std::string& path, int64_t size, const std::vector<std::pair<int64_t, TBytes>>& pieces)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::ftruncate(fd, size) != 0)
        throw std::runtime_error("cannot create " + path);
    for (const auto& [at, bytes] : pieces)
        if (::pwrite(fd, bytes.data(), bytes.size(), at) != static_cast<ssize_t>(bytes.size()))
            throw std::runtime_error("cannot write " + path);
    ::close(fd);
}

void WriteBytes(const std::string& path, const TBytes& bytes)
{
    WriteSparse(path, static_cast<int64_t>(bytes.size()), {{0, bytes}});
}

TBytes ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return TBytes(std::istreambuf_iterator<char>(in), {});
}

int RunAsNobody(const std::function<int()>& check)
{
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(100);
        int r = 1;
        try {
            r = check();
        } catch (...) {
            r = 101;
        }
        ::_exit(r);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 102;
}

std::string MediaFixture(const std::string& name) { return std::string(ZARLO_TEST_DATA) + "/media/" + name; }

std::vector<std::string> MediaFixtures()
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(std::string(ZARLO_TEST_DATA) + "/media"))
        if (e.path().extension() == ".mp3")
            names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace zarlo::test
