// Feeds arbitrary bytes to the library file reader as the content of a .zlb
// file, then checks what a reader must guarantee: a damaged file refused
// with the table untouched, the row count, every field within its capacity,
// a byte-exact round trip of what was read, and a folder view built over the
// result at every level.
#include "common/FileError.h"
#include "common/TextTable.h"
#include "library/FolderView.h"
#include "library/LibraryFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>

using namespace zarlo;

static void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// True when a record of the bytes holds a length byte above its field's
// capacity (the second reason a reader refuses a file).
static bool HasBadLength(std::string_view bytes)
{
    static constexpr size_t Offset[LibraryFieldCount] = {0, 51, 102, 123, 125, 381, 432, 483};
    for (size_t rec = 0; rec + LibraryRecordSize <= bytes.size(); rec += LibraryRecordSize)
        for (int f = 0; f < LibraryFieldCount; ++f)
            if (static_cast<unsigned char>(bytes[rec + Offset[f]]) > LibraryFieldCapacity[f])
                return true;
    return false;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // A table that a refused read must leave as it is.
    TLibrary grid;
    grid.Resize(2);
    grid.SetText(1, lcTitle, "before");
    bool refused = false;
    try {
        ReadLibraryRecords(grid, bytes);
    } catch (const TFileError&) {
        refused = true;
    }
    Check(refused == (size % LibraryRecordSize != 0 || HasBadLength(bytes)));
    if (refused) {
        Check(grid.Count() == 2 && grid.Text(lcTitle, 1) == "before");
        grid = TLibrary();
    } else {
        const size_t records = size / LibraryRecordSize;
        Check(static_cast<size_t>(grid.Count()) == (records > 0 ? records : 1));
    }
    for (int r = 0; r < grid.Count(); ++r) {
        for (int f = 0; f < LibraryFieldCount; ++f)
            Check(grid.Text(f, r).size() <= LibraryFieldCapacity[f]);
        Check(grid.IndexOf(grid.IdAt(r)) == r);
    }

    // The file reader gives the same result as the reader of bytes in memory.
    static const std::string file = "/tmp/zarlo-fuzz-library-" + std::to_string(::getpid()) + ".zlb";
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
        TLibrary loaded;
        bool loadRefused = false;
        try {
            loaded = ReadLibraryFile(file);
        } catch (const TFileError&) {
            loadRefused = true;
        }
        std::remove(file.c_str());
        Check(loadRefused == refused);
        Check(loaded.Count() == grid.Count());
        for (int r = 0; r < grid.Count(); ++r)
            Check(loaded.Texts().Row(r) == grid.Texts().Row(r));
    }

    // What was read survives a save and a second read field by field.
    TLibrary again;
    ReadLibraryRecords(again, EncodeLibrary(grid));
    Check(again.Count() == grid.Count());
    for (int r = 0; r < grid.Count(); ++r)
        for (int f = 0; f < LibraryFieldCount; ++f)
            Check(again.Text(f, r) == grid.Text(f, r));

    // Walk down the first folder row of each level; every link of the view
    // must lead to a row of the table.
    TFolderPath path;
    TViewRows view;
    for (int level = 0; level <= 3; ++level) {
        BuildView(grid, path, view);
        Check(view.RowCount() >= 1);
        int firstFolder = -1;
        for (int r = 0; r < view.RowCount(); ++r) {
            int lib = ViewLibraryRow(grid, view, r);
            Check(lib < grid.Count());
            (void)RowInfoText(grid, view, r);
            if (firstFolder < 0 && IsFolderRow(view, r))
                firstFolder = r;
        }
        (void)ViewShowsRows(view);
        if (firstFolder < 0)
            break;
        EnterFolder(path, view.Cell(0, firstFolder));
    }
    return 0;
}
