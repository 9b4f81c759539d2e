// Feeds arbitrary bytes to the library database reader as the content of a
// .zdb file. A reader must either refuse the bytes with a file error, the
// table untouched, or give a table of whole rows that a save and a second
// read give back unchanged.
#include "common/FileReader.h"
#include "common/FileError.h"
#include "common/Paths.h"
#include "common/AtomicFile.h"
#include "library/LibraryFile.h"
#include "library/FolderView.h"
#include "library/LibraryDatabase.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace zarlo;

static void Check(bool ok)
{
    if (!ok)
        std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    TLibrary grid;
    grid.SetText(0, lcTitle, "before");
    try {
        ReadLibraryDatabase(grid, bytes, "fuzz.zdb");
    } catch (const TFileError&) {
        // Refused: the table is as it was.
        Check(grid.Count() == 1 && grid.Text(lcTitle, 0) == "before");
        return 0;
    }
    Check(grid.Count() >= 1 && grid.Texts().ColCount() == LibraryFieldCount);
    for (int r = 0; r < grid.Count(); ++r)
        Check(grid.IndexOf(grid.IdAt(r)) == r);

    // What was read survives a save and a second read whole.
    TLibrary again;
    ReadLibraryDatabase(again, EncodeLibraryDatabase(grid), "again.zdb");
    Check(again.Count() == grid.Count());
    for (int r = 0; r < grid.Count(); ++r)
        Check(again.Texts().Row(r) == grid.Texts().Row(r));
    return 0;
}
