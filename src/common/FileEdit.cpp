#include "common/FileEdit.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zarlo {

namespace {

// A journal: "ZJE1", the target's path (u32 length, bytes), its old size
// (i64), the count of regions (u32), each region's offset and length
// (i64 each), the old bytes of the regions one after the other, then a
// checksum of everything before it (u64) and "ZJE1" again. Numbers are in
// the machine's byte order: a journal is played back where it was written.
constexpr char Magic[4] = {'Z', 'J', 'E', '1'};
constexpr const char* JournalSuffix = ".zjournal";
constexpr int64_t CopyBlock = int64_t{1} << 20;

struct TRegion {
    int64_t Offset, Length;
};

// A checksum fed in pieces (64-bit FNV-1a over 8-byte words, the tail byte
// by byte): enough to tell a journal whose end never reached the disk.
class TChecksum {
public:
    void Add(const char* p, size_t n) noexcept
    {
        for (; n >= 8 && FPending == 0; p += 8, n -= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            Mix(w);
        }
        for (; n > 0; ++p, --n) {
            FWord |= uint64_t{static_cast<unsigned char>(*p)} << (8 * FPending);
            if (++FPending == 8) {
                Mix(FWord);
                FWord = 0;
                FPending = 0;
            }
        }
    }
    uint64_t Value() const noexcept { return (FHash ^ FWord ^ FPending) * 1099511628211ull; }

private:
    uint64_t FHash = 14695981039346656037ull, FWord = 0;
    int FPending = 0;
    void Mix(uint64_t w) noexcept { FHash = (FHash ^ w) * 1099511628211ull; }
};

class TFd {
public:
    explicit TFd(int fd = -1) noexcept : F(fd) {}
    ~TFd() { Close(); }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    void Close() noexcept
    {
        if (F >= 0)
            ::close(F);
        F = -1;
    }
    int F;
};

void PreadAll(int fd, char* p, int64_t n, int64_t at)
{
    while (n > 0) {
        const ssize_t got = ::pread(fd, p, static_cast<size_t>(n), at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            TFileError::Raise(errno);
        if (got == 0)
            throw TFileError(Tr("Common", ReadBeyondEndText), 0);
        p += got, n -= got, at += got;
    }
}

void PwriteAll(int fd, const char* p, int64_t n, int64_t at)
{
    while (n > 0) {
        const ssize_t put = ::pwrite(fd, p, static_cast<size_t>(n), at);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            TFileError::Raise(errno);
        p += put, n -= put, at += put;
    }
}

void SyncOrRaise(int fd)
{
    if (::fsync(fd) != 0)
        TFileError::Raise(errno);
}

void SyncFolder(const std::string& folder) noexcept
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

TFileState StateOf(const struct stat& st)
{
    return {static_cast<int64_t>(st.st_size), int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec};
}

// The regions of the old file an edit overwrites or cuts off: everything
// not kept where it is by a piece that copies the file onto itself.
std::vector<TRegion> ChangedRegions(const TFileEdit& edit, int64_t oldSize)
{
    std::vector<TRegion> out;
    auto add = [&](int64_t from, int64_t to) {
        to = std::min(to, oldSize);
        if (from >= to)
            return;
        if (!out.empty() && out.back().Offset + out.back().Length == from)
            out.back().Length += to - from;
        else
            out.push_back({from, to - from});
    };
    int64_t at = 0;
    for (const TFilePiece& p : edit.Pieces) {
        if (p.Literal || p.Source != at)
            add(at, at + p.Length);
        at += p.Length;
    }
    add(at, oldSize);
    return out;
}

// The journal of one edit while it is applied: writes it, reads old bytes
// back from it, plays it back.
class TJournal {
public:
    TJournal(const std::string& folder, const std::string& target, int targetFd, int64_t oldSize,
             std::vector<TRegion> regions) :
        FRegions(std::move(regions))
    {
        static std::atomic<unsigned> counter{0};
        FName = folder + "/edit-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + JournalSuffix;
        FFd.F = ::open(FName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (FFd.F < 0)
            TFileError::Raise(errno);
        // Held while the write runs: another program's start leaves it be.
        ::flock(FFd.F, LOCK_EX);
        try {
            Write(target, targetFd, oldSize);
            SyncOrRaise(FFd.F);
            SyncFolder(folder);
        } catch (...) {
            Remove();
            throw;
        }
    }
    ~TJournal() { Remove(); }

    // The old bytes [at, at + n) of the target, as far as the journal
    // holds them; other bytes come from the target itself.
    void ReadOld(int targetFd, char* p, int64_t n, int64_t at) const
    {
        while (n > 0) {
            int64_t dataAt = FDataStart;
            int64_t take = n;
            bool journaled = false;
            for (const TRegion& r : FRegions) {
                if (at >= r.Offset && at < r.Offset + r.Length) {
                    journaled = true;
                    dataAt += at - r.Offset;
                    take = std::min(n, r.Offset + r.Length - at);
                    break;
                }
                if (r.Offset > at) {
                    take = std::min(n, r.Offset - at);
                    break;
                }
                dataAt += r.Length;
            }
            if (journaled)
                PreadAll(FFd.F, p, take, dataAt);
            else
                PreadAll(targetFd, p, take, at);
            p += take, n -= take, at += take;
        }
    }

    // Puts the old bytes back into the target (after a failed write).
    void PlayBack(int targetFd, int64_t oldSize) const
    {
        std::string buf;
        int64_t dataAt = FDataStart;
        for (const TRegion& r : FRegions)
            for (int64_t done = 0; done < r.Length;) {
                const int64_t n = std::min(CopyBlock, r.Length - done);
                buf.resize(static_cast<size_t>(n));
                PreadAll(FFd.F, buf.data(), n, dataAt);
                PwriteAll(targetFd, buf.data(), n, r.Offset + done);
                done += n, dataAt += n;
            }
        if (::ftruncate(targetFd, oldSize) != 0)
            TFileError::Raise(errno);
        SyncOrRaise(targetFd);
    }

    // Leaves the journal on disk for RecoverFileEdits.
    void Keep() noexcept { FFd.Close(); }

    void Remove() noexcept
    {
        if (FFd.F >= 0) {
            FFd.Close();
            ::unlink(FName.c_str());
        }
    }

private:
    std::string FName;
    TFd FFd;
    std::vector<TRegion> FRegions;
    int64_t FDataStart = 0;

    void Write(const std::string& target, int targetFd, int64_t oldSize)
    {
        std::string head(Magic, 4);
        auto put = [&head](const void* v, size_t n) { head.append(static_cast<const char*>(v), n); };
        const uint32_t pathLen = static_cast<uint32_t>(target.size());
        const uint32_t count = static_cast<uint32_t>(FRegions.size());
        put(&pathLen, 4);
        head += target;
        put(&oldSize, 8);
        put(&count, 4);
        for (const TRegion& r : FRegions) {
            put(&r.Offset, 8);
            put(&r.Length, 8);
        }
        TChecksum sum;
        sum.Add(head.data(), head.size());
        PwriteAll(FFd.F, head.data(), static_cast<int64_t>(head.size()), 0);
        FDataStart = static_cast<int64_t>(head.size());
        int64_t at = FDataStart;
        std::string buf;
        for (const TRegion& r : FRegions)
            for (int64_t done = 0; done < r.Length;) {
                const int64_t n = std::min(CopyBlock, r.Length - done);
                buf.resize(static_cast<size_t>(n));
                PreadAll(targetFd, buf.data(), n, r.Offset + done);
                sum.Add(buf.data(), buf.size());
                PwriteAll(FFd.F, buf.data(), n, at);
                done += n, at += n;
            }
        const uint64_t value = sum.Value();
        char tail[12];
        std::memcpy(tail, &value, 8);
        std::memcpy(tail + 8, Magic, 4);
        PwriteAll(FFd.F, tail, 12, at);
    }
};

// Writes the new content of the changed regions: literal pieces as they
// are, moved ranges from the old bytes (journal or file).
void WriteNewContent(int fd, const TFileEdit& edit, const TJournal& journal)
{
    int64_t at = 0;
    std::string buf;
    for (const TFilePiece& p : edit.Pieces) {
        if (p.Literal)
            PwriteAll(fd, p.Bytes.data(), p.Length, at);
        else if (p.Source != at)
            for (int64_t done = 0; done < p.Length;) {
                const int64_t n = std::min(CopyBlock, p.Length - done);
                buf.resize(static_cast<size_t>(n));
                journal.ReadOld(fd, buf.data(), n, p.Source + done);
                PwriteAll(fd, buf.data(), n, at + done);
                done += n;
            }
        at += p.Length;
    }
    if (::ftruncate(fd, at) != 0)
        TFileError::Raise(errno);
    SyncOrRaise(fd);
}

// Reads a whole journal file; false when it is incomplete or not one.
bool PlayBackJournalFile(const std::string& name, std::string& target)
{
    TFd fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.F >= 0 && ::flock(fd.F, LOCK_EX | LOCK_NB) != 0)
        throw TFileError(std::strerror(EBUSY), EBUSY); // a write in progress
    struct stat st;
    if (fd.F < 0 || ::fstat(fd.F, &st) != 0 || st.st_size < 32)
        return false;
    std::string data(static_cast<size_t>(st.st_size), '\0');
    PreadAll(fd.F, data.data(), st.st_size, 0);
    if (std::memcmp(data.data(), Magic, 4) != 0 || std::memcmp(data.data() + data.size() - 4, Magic, 4) != 0)
        return false;
    TChecksum sum;
    sum.Add(data.data(), data.size() - 12);
    uint64_t stored;
    std::memcpy(&stored, data.data() + data.size() - 12, 8);
    if (stored != sum.Value())
        return false;
    // Every number is checked against the bytes there are: a journal that
    // does not add up is no journal of ours.
    const size_t end = data.size() - 12;
    size_t at = 4;
    auto get = [&](void* v, size_t n) {
        if (end - at < n)
            return false;
        std::memcpy(v, data.data() + at, n);
        at += n;
        return true;
    };
    uint32_t pathLen = 0, count = 0;
    int64_t oldSize = 0;
    if (!get(&pathLen, 4) || end - at < pathLen)
        return false;
    target.assign(data.data() + at, pathLen);
    at += pathLen;
    if (!get(&oldSize, 8) || !get(&count, 4) || oldSize < 0 || (end - at) / 16 < count)
        return false;
    std::vector<TRegion> regions(count);
    size_t bytes = 0;
    for (TRegion& r : regions) {
        get(&r.Offset, 8);
        get(&r.Length, 8);
        if (r.Offset < 0 || r.Length < 0 || r.Offset > oldSize || r.Length > oldSize - r.Offset)
            return false;
        bytes += static_cast<size_t>(r.Length);
    }
    if (bytes != end - at)
        return false;
    TFd out(::open(target.c_str(), O_WRONLY | O_CLOEXEC));
    if (out.F < 0) {
        if (errno == ENOENT)
            return false; // the file is gone: nothing to put back
        TFileError::Raise(errno);
    }
    for (const TRegion& r : regions) {
        PwriteAll(out.F, data.data() + at, r.Length, r.Offset);
        at += static_cast<size_t>(r.Length);
    }
    if (::ftruncate(out.F, oldSize) != 0)
        TFileError::Raise(errno);
    SyncOrRaise(out.F);
    return true;
}

} // namespace

int64_t TFileEdit::NewSize() const noexcept
{
    int64_t n = 0;
    for (const TFilePiece& p : Pieces)
        n += p.Length;
    return n;
}

size_t TFileEdit::Bytes() const noexcept
{
    size_t n = sizeof(TFileEdit);
    for (const TFilePiece& p : Pieces)
        n += sizeof(TFilePiece) + p.Bytes.capacity();
    return n;
}

bool TFileEdit::ChangesNothing(int64_t oldSize) const noexcept
{
    return NewSize() == oldSize && ChangedRegions(*this, oldSize).empty();
}

TFileState FileStateOf(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        TFileError::Raise(errno);
    return StateOf(st);
}

TFileEdit InverseEdit(const TFileEdit& edit, int64_t oldSize,
                      const std::function<std::string(int64_t, int64_t)>& readOld)
{
    // Where each kept range of the old file now lies, in old order.
    struct TKept {
        int64_t Source, Length, NewAt;
    };
    std::vector<TKept> kept;
    int64_t at = 0;
    for (const TFilePiece& p : edit.Pieces) {
        if (!p.Literal && p.Length > 0)
            kept.push_back({p.Source, p.Length, at});
        at += p.Length;
    }
    std::sort(kept.begin(), kept.end(), [](const TKept& a, const TKept& b) { return a.Source < b.Source; });
    TFileEdit back;
    int64_t old = 0;
    auto literal = [&](int64_t to) {
        if (to > old)
            back.Pieces.push_back({true, 0, to - old, readOld(old, to - old)});
        old = std::max(old, to);
    };
    for (const TKept& k : kept) {
        if (k.Source + k.Length <= old)
            continue; // a range kept twice: once is enough
        literal(k.Source);
        const int64_t skip = old - k.Source;
        back.Pieces.push_back({false, k.NewAt + skip, k.Length - skip, {}});
        old = k.Source + k.Length;
    }
    literal(oldSize);
    return back;
}

TFileState ApplyFileEdit(const std::string& path, const TFileEdit& edit, const std::string& journalFolder,
                         const TFileState* expected)
{
    TFd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    if (fd.F < 0)
        TFileError::Raise(errno);
    struct stat st;
    if (::fstat(fd.F, &st) != 0)
        TFileError::Raise(errno);
    if (expected && StateOf(st) != *expected)
        throw TFileError(Tr("Common", FileChangedText), ESTALE);
    const int64_t oldSize = st.st_size;
    if (edit.ChangesNothing(oldSize))
        return StateOf(st);
    TJournal journal(journalFolder, path, fd.F, oldSize, ChangedRegions(edit, oldSize));
    try {
        WriteNewContent(fd.F, edit, journal);
    } catch (...) {
        try {
            journal.PlayBack(fd.F, oldSize);
        } catch (...) {
            journal.Keep(); // the next start plays it back
        }
        throw;
    }
    journal.Remove();
    if (::fstat(fd.F, &st) != 0)
        TFileError::Raise(errno);
    return StateOf(st);
}

std::vector<std::string> RecoverFileEdits(const std::string& journalFolder) noexcept
{
    std::vector<std::string> restored;
    DIR* dir = ::opendir(journalFolder.c_str());
    if (!dir)
        return restored;
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        const size_t n = std::strlen(JournalSuffix);
        if (name.size() > n && name.compare(name.size() - n, n, JournalSuffix) == 0)
            names.push_back(journalFolder + "/" + name);
    }
    ::closedir(dir);
    for (const std::string& name : names) {
        try {
            std::string target;
            if (PlayBackJournalFile(name, target))
                restored.push_back(target);
            ::unlink(name.c_str());
        } catch (const std::exception&) {
            // kept for the next start
        }
    }
    if (!names.empty())
        SyncFolder(journalFolder);
    return restored;
}

} // namespace zarlo
