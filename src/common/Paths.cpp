/*
 * Finds the program's folder through /proc and splits file names at the last "/", the split
 * working on the text alone.
 */
#include "common/Paths.h"

#include <unistd.h>

namespace zarlo {

std::string ProgramFolder()
{
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    // readlink writes no terminating zero, so the string is built from the returned count.
    if (n <= 0)
        return "./";
    std::string dir(buf, static_cast<size_t>(n));
    auto pos = dir.find_last_of('/');
    return pos == std::string::npos ? std::string("./") : dir.substr(0, pos + 1);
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
