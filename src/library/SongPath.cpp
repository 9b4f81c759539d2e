#include "library/SongPath.h"
#include "library/FolderView.h"
#include "library/LibraryFile.h"

#include "library/SongLocation.h"

namespace zarlo {

namespace {

// Byte length of the UTF-8 character that starts text: 1 for ASCII and for
// a byte that starts no valid sequence, so a damaged path still loses one
// byte only; never beyond the text's end.
size_t FirstCharLength(std::string_view text)
{
    if (text.empty())
        return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    size_t len = lead >= 0xF0 && lead < 0xF8 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (len > text.size())
        return 1;
    for (size_t i = 1; i < len; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            return 1;
    return len;
}

} // namespace

std::string ResolveDriveLetterPath(std::string_view stored, bool absPath, std::string_view altDrive,
                                   std::string_view appFolder)
{
    if (absPath)
        return std::string(stored);
    const std::string_view drive = !altDrive.empty() ? altDrive : appFolder.substr(0, FirstCharLength(appFolder));
    std::string out(drive);
    out += stored.substr(FirstCharLength(stored));
    return out;
}

std::string ResolveSongPath(std::string_view stored, bool absPath, std::string_view altDrive,
                            std::string_view appFolder)
{
#ifdef _WIN32
    return ResolveDriveLetterPath(stored, absPath, altDrive, appFolder);
#else
    (void)appFolder;
    return ResolveOnVolume(stored, absPath, altDrive);
#endif
}

std::optional<std::string> StoredSongPath(const TLibrary& library, const TViewRows& view, int row)
{
    if (IsFolderRow(view, row))
        return std::nullopt;
    const int lib = ViewLibraryRow(library, view, row);
    if (lib < 0 || lib >= library.Count())
        return std::nullopt;
    return library.Text(lcPath, lib);
}

} // namespace zarlo
