/*
 * Creates test files of a set length through POSIX calls and locates the MP3 fixtures in the media
 * folder under ZARLO_TEST_DATA.
 */
#include "media/TestFiles.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace zarlo::test {

void WriteSparse(const std::string& path, int64_t size, const std::vector<std::pair<int64_t, TBytes>>& pieces)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::ftruncate(fd, size) != 0)
        throw std::runtime_error("cannot create " + path);
    // Pieces must end within size, as pwrite past the end lengthens the file; where two overlap,
    // the later one wins.
    for (const auto& [at, bytes] : pieces)
        if (::pwrite(fd, bytes.data(), bytes.size(), at) != static_cast<ssize_t>(bytes.size()))
            throw std::runtime_error("cannot write " + path);
    ::close(fd);
}

std::string MediaFixture(const std::string& name) { return std::string(ZARLO_TEST_DATA) + "/media/" + name; }

std::vector<std::string> MediaFixtures()
{
    std::vector<std::string> names;
    // Case matters and subfolders are not entered: "a.MP3" is skipped. The bare names suit
    // MediaFixture, which adds the folder.
    for (const auto& e : std::filesystem::directory_iterator(std::string(ZARLO_TEST_DATA) + "/media"))
        if (e.path().extension() == ".mp3")
            names.push_back(e.path().filename().string());
    // directory_iterator gives no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace zarlo::test
