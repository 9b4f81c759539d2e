// SQLite's write-ahead log laid over a database in memory (see
// WriteAheadLog.h).
#include "library/WriteAheadLog.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace zarlo {

namespace {

constexpr size_t DatabaseHeaderSize = 100;
constexpr size_t LogHeaderSize = 32;
constexpr size_t FrameHeaderSize = 24;
constexpr uint32_t LogMagic = 0x377f0682; // | 1: checksums of big-endian words
constexpr uint32_t LogFormatVersion = 3007000;

uint32_t Get32(std::string_view bytes, size_t offset, bool bigEndian) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
    return bigEndian ? (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]
                     : (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

uint32_t Get32(std::string_view bytes, size_t offset) noexcept { return Get32(bytes, offset, true); }

// SQLite's running checksum of the log: two sums over pairs of 32-bit words,
// each adding the other, continued from frame to frame.
struct TChecksum {
    uint32_t S1 = 0, S2 = 0;
    bool BigEndian = true;
    void Add(std::string_view bytes) noexcept
    {
        for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
            S1 += Get32(bytes, i, BigEndian) + S2;
            S2 += Get32(bytes, i + 4, BigEndian) + S1;
        }
    }
    bool Matches(std::string_view bytes, size_t offset) const noexcept
    {
        return S1 == Get32(bytes, offset) && S2 == Get32(bytes, offset + 4);
    }
};

// The database's page size from its header, 0 when the header holds none.
size_t DatabasePageSize(std::string_view database) noexcept
{
    if (database.size() < DatabaseHeaderSize)
        return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(database.data());
    const size_t size = (size_t(p[16]) << 8) | p[17];
    return size == 1 ? 65536 : size;
}

// The committed part of a log: its frames from the first up to the last
// commit, and the database's size in pages after that commit.
struct TCommitted {
    size_t Frames = 0;
    uint32_t Pages = 0;
};

// Walks the frames as SQLite's recovery does: each must carry the header's
// salts and continue the checksum; the first that does not ends the log.
TCommitted CommittedFrames(std::string_view log, size_t pageSize, TChecksum sum)
{
    TCommitted committed;
    const std::string_view salts = log.substr(16, 8);
    const size_t frameSize = FrameHeaderSize + pageSize;
    for (size_t frame = 0, at = LogHeaderSize; at + frameSize <= log.size(); ++frame, at += frameSize) {
        const std::string_view header = log.substr(at, FrameHeaderSize);
        if (Get32(header, 0) == 0 || header.substr(8, 8) != salts)
            break;
        sum.Add(header.substr(0, 8));
        sum.Add(log.substr(at + FrameHeaderSize, pageSize));
        if (!sum.Matches(header, 16))
            break;
        if (const uint32_t pages = Get32(header, 4); pages != 0)
            committed = {frame + 1, pages};
    }
    return committed;
}

} // namespace

bool InWalMode(std::string_view database) noexcept
{
    return database.size() >= DatabaseHeaderSize && database[19] == 2;
}

void ClearWalMode(std::string& database) noexcept
{
    if (InWalMode(database)) {
        database[18] = 1;
        database[19] = 1;
    }
}

TWalResult ApplyWriteAheadLog(std::string& database, std::string_view log)
{
    if (log.size() < LogHeaderSize || (Get32(log, 0) & ~1u) != LogMagic || Get32(log, 4) != LogFormatVersion)
        return TWalResult::Applied;
    TChecksum sum;
    sum.BigEndian = (Get32(log, 0) & 1) != 0;
    sum.Add(log.substr(0, 24));
    if (!sum.Matches(log, 24))
        return TWalResult::Applied; // a header SQLite would not trust either
    const size_t pageSize = Get32(log, 8);
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return TWalResult::Applied;
    const TCommitted committed = CommittedFrames(log, pageSize, sum);
    if (committed.Frames == 0)
        return TWalResult::Applied;
    if (pageSize != DatabasePageSize(database))
        return TWalResult::Damaged;
    // Every page of the committed database is in the file or in a frame: a
    // size beyond both is no log of this database (and could ask for any
    // amount of memory).
    const size_t filePages = database.size() / pageSize;
    if (committed.Pages > filePages + committed.Frames)
        return TWalResult::Damaged;

    std::string result = database.substr(0, std::min<size_t>(database.size(), committed.Pages * pageSize));
    result.resize(committed.Pages * pageSize, '\0');
    const size_t frameSize = FrameHeaderSize + pageSize;
    for (size_t frame = 0; frame < committed.Frames; ++frame) {
        const size_t at = LogHeaderSize + frame * frameSize;
        const uint32_t page = Get32(log, at);
        if (page <= committed.Pages)
            std::memcpy(result.data() + (page - 1) * pageSize, log.data() + at + FrameHeaderSize, pageSize);
    }
    database = std::move(result);
    return TWalResult::Applied;
}

} // namespace zarlo
