// Feeds arbitrary bytes as a database file followed by its write-ahead log
// (the log starts at the first 512-byte boundary that holds the log's magic
// number). Laying the log over the database either leaves the database as
// it was or gives whole pages, never more than the database and the log
// hold together; the library database reader then refuses the result with a
// file error or reads it.
#include "common/FileError.h"
#include "common/TextTable.h"
#include "library/LibraryDatabase.h"
#include "library/LibraryFile.h"
#include "library/WriteAheadLog.h"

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

static size_t LogStart(std::string_view bytes)
{
    for (size_t at = 512; at + 4 <= bytes.size(); at += 512)
        if (bytes.compare(at, 3, "\x37\x7f\x06") == 0 && (static_cast<unsigned char>(bytes[at + 3]) & 0xFE) == 0x82)
            return at;
    return bytes.size();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const size_t split = LogStart(bytes);
    const std::string original(bytes.substr(0, split));
    const std::string_view log = bytes.substr(split);
    std::string database = original;
    if (ApplyWriteAheadLog(database, log) == TWalResult::Damaged) {
        Check(database == original);
    } else if (database != original) {
        const size_t pageSize = (size_t(data[split + 10]) << 8) | data[split + 11];
        Check(pageSize == 0 ? database.size() % 65536 == 0 : database.size() % pageSize == 0);
        Check(database.size() <= original.size() + log.size());
    }
    ClearWalMode(database);
    Check(!InWalMode(database));

    TLibrary grid;
    try {
        ReadLibraryDatabase(grid, database, "fuzz.zdb");
    } catch (const TFileError&) {
    }
    return 0;
}
