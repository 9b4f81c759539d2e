#include "SongPath.h"

namespace zarlo {

namespace {

// Bytes of the first character of a UTF-8 text: its first byte and the
// continuation bytes behind it (0 for the empty text).
size_t FirstCharLength(const std::string& text)
{
    if (text.empty())
        return 0;
    size_t n = 1;
    while (n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

} // namespace

std::string ResolveSongPath(const std::string& storedPath, bool absPath, const std::string& altDrive,
                            const std::string& appFolder)
{
    if (absPath)
        return storedPath;
    const std::string drive = !altDrive.empty() ? altDrive : appFolder.substr(0, FirstCharLength(appFolder));
    return drive + storedPath.substr(FirstCharLength(storedPath));
}

} // namespace zarlo
