// Helpers shared by the test programs: a private temporary folder, whole-file
// reads and writes, and running code in a child process under an
// unprivileged user id (tests run as root, and root reads and writes whatever
// the modes say).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace zarlo::test {

// Sets an environment variable (or unsets it, for nullopt) for one scope.
class TEnvVar {
public:
    TEnvVar(const char* name, const std::optional<std::string>& value) : FName(name)
    {
        if (const char* old = std::getenv(name))
            FOld = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~TEnvVar()
    {
        if (FOld)
            ::setenv(FName, FOld->c_str(), 1);
        else
            ::unsetenv(FName);
    }

private:
    const char* FName;
    std::optional<std::string> FOld;
};

// A fresh folder under the system's temporary folder, open to every user
// (so a child running as another user can reach it), removed at the end.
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

// A 64 KiB file system (tmpfs) mounted at a new folder: writes past its size
// fail with a real "No space left on device". Needs the right to mount
// (root); Mounted() says whether it worked, Error() why not. Unmounted on
// destruction.
class TSmallFileSystem {
public:
    explicit TSmallFileSystem(const std::string& path);
    ~TSmallFileSystem();
    TSmallFileSystem(const TSmallFileSystem&) = delete;
    TSmallFileSystem& operator=(const TSmallFileSystem&) = delete;
    bool Mounted() const { return FError.empty(); }
    const std::string& Error() const { return FError; }
    std::string File(const std::string& name) const { return FPath + "/" + name; }

private:
    std::string FPath, FError;
};

using TBytes = std::vector<unsigned char>;

// The whole content of a file (empty when it cannot be read), as text bytes
// or, with ReadBytes<TBytes>, as unsigned bytes.
template <class T = std::string>
T ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return T(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes a file of exactly these bytes (created or truncated).
void WriteBytes(const std::string& path, const void* data, size_t size);
inline void WriteBytes(const std::string& path, std::string_view bytes)
{
    WriteBytes(path, bytes.data(), bytes.size());
}
inline void WriteBytes(const std::string& path, const TBytes& bytes) { WriteBytes(path, bytes.data(), bytes.size()); }

// The bytes read through the system so far, by the kernel's count (rchar
// of /proc/.../io): by the calling thread, or by the whole process; -1 when
// the system keeps no count.
int64_t BytesReadByThisThread();
int64_t BytesReadByThisProcess();

// The unprivileged user and group id the tests switch to.
constexpr uid_t NobodyId = 65534;
// Exit status of a child that could not switch its user id.
constexpr int CannotSwitchUser = 125;

// While alive, the process (every thread of it) acts as NobodyId when it
// runs as root, so a file of mode 000 really cannot be opened.
class TAsNobody {
public:
    TAsNobody()
    {
        if (::geteuid() == 0)
            FSwitched = ::setegid(NobodyId) == 0 && ::seteuid(NobodyId) == 0;
    }
    ~TAsNobody()
    {
        if (FSwitched) {
            [[maybe_unused]] int a = ::seteuid(0);
            [[maybe_unused]] int b = ::setegid(0);
        }
    }
    TAsNobody(const TAsNobody&) = delete;
    TAsNobody& operator=(const TAsNobody&) = delete;

private:
    bool FSwitched = false;
};

// Starts fn in a child process, under NobodyId when the tests run as root
// (an unprivileged run needs no switch), and returns the child's id. The
// child exits with fn's result (0..124), 124 when fn throws, or
// CannotSwitchUser. gtest assertions do not cross the fork: fn reports
// through its result.
pid_t StartAsOtherUser(const std::function<int()>& fn);

// Runs fn as StartAsOtherUser does and waits for it: fn's result, 124 when
// the child did not exit normally, or CannotSwitchUser.
int RunAsOtherUser(const std::function<int()>& fn);

} // namespace zarlo::test
