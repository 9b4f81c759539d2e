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

int ConvertLibraryText(TTextTable& mainGrid, const std::string& charset)
{
    // The converter is opened on the first text that needs it: a library
    // that is all UTF-8 costs one check per text.
    std::optional<TCharsetConverter> conv;
    int converted = 0;
    const int cols = std::min(LibraryFieldCount, mainGrid.ColCount());
    for (int r = 0; r < mainGrid.RowCount(); ++r) {
        auto row = mainGrid.Row(r);
        for (int c = 0; c < cols; ++c) {
            auto text = row[static_cast<size_t>(c)];
            if (IsValidUtf8(text) || (c == lcPath && NamesAFile(text)))
                continue;
            if (!conv) {
                conv.emplace(charset);
                if (!conv->Ok())
                    conv.emplace(DefaultLibraryCharset);
            }
            text = conv->Ok() ? conv->Convert(text) : Latin1ToUtf8(text);
            ++converted;
        }
    }
    mainGrid.CompactIfWasteful(); // each converted row was written anew
    return converted;
}

bool LoadLibraryAsUtf8(TTextTable& mainGrid, const std::string& fileName, const std::string& charset)
{
    try {
        if (!LoadLibrary(mainGrid, fileName))
            return false;
    } catch (const TFileError&) {
        // A short last record: the complete records are in the table.
        ConvertLibraryText(mainGrid, charset);
        throw;
    }
    ConvertLibraryText(mainGrid, charset);
    return true;
}

} // namespace zarlo
