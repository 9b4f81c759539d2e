#include "library/LibraryCharset.h"

#include "common/AtomicFile.h"
#include "common/Charset.h"
#include "common/FileError.h"
#include "common/FileReader.h"
#include "common/Paths.h"
#include "library/FolderView.h"
#include "library/LibraryFile.h"

#include <algorithm>
#include <optional>
#include <sys/stat.h>

namespace zarlo {

namespace {

// A file name on this system is bytes: a path that is no UTF-8 but names a
// file here (an old archive's Latin-1 name, added from a folder or a drop)
// is that file's real name, not 8-bit text of an older library.
bool NamesAFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

} // namespace

int ConvertLibraryText(TLibrary& library, const std::string& charset)
{
    // The converter is opened on the first text that needs it: a library
    // that is all UTF-8 costs one check per text.
    std::optional<TCharsetConverter> conv;
    int converted = 0;
    for (int r = 0; r < library.Count(); ++r) {
        for (int c = 0; c < LibraryFieldCount; ++c) {
            const TCellText text = library.Text(c, r);
            if (IsValidUtf8(text) || (c == lcPath && NamesAFile(text)))
                continue;
            if (!conv) {
                conv.emplace(charset);
                if (!conv->Ok())
                    conv.emplace(DefaultLibraryCharset);
            }
            library.SetText(r, c, conv->Ok() ? conv->Convert(text) : Latin1ToUtf8(text));
            ++converted;
        }
    }
    library.CompactIfWasteful(); // each converted row was written anew
    return converted;
}

bool LoadLibraryAsUtf8(TLibrary& library, const std::string& fileName, const std::string& charset)
{
    try {
        if (!LoadLibrary(library, fileName))
            return false;
    } catch (const TFileError&) {
        // A short last record: the complete records are in the table.
        ConvertLibraryText(library, charset);
        throw;
    }
    ConvertLibraryText(library, charset);
    return true;
}

} // namespace zarlo
