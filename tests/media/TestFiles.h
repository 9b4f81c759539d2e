// Small file helpers for the media tests: a private temporary folder,
// files written from bytes (sparse where large), and running a check as an
// unprivileged user so a mode-000 file really cannot be opened.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zarlo::test {

class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;
    const std::string& Path() const { return FPath; }
    std::string File(const std::string& name) const { return FPath + "/" + name; }

private:
    std::string FPath;
};

using TBytes = std::vector<unsigned char>;

// Writes the pieces at their offsets into a file of exactly size bytes;
// everything else reads as zero and takes no disk space.
void WriteSparse(const std::string& path, int64_t size, const std::vector<std::pair<int64_t, TBytes>>& pieces);
void WriteBytes(const std::string& path, const TBytes& bytes);
TBytes ReadBytes(const std::string& path);

// Runs check in a child process under user and group 65534 (when running
// as root; otherwise in a child as the current user) and returns its exit
// status. The check returns 0 for success.
int RunAsNobody(const std::function<int()>& check);

std::string MediaFixture(const std::string& name);
std::vector<std::string> MediaFixtures(); // every *.mp3 fixture, sorted

} // namespace zarlo::test
