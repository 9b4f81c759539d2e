/*
 * Checks edits made to a file in place, each described as a list of pieces that are either literal
 * bytes or ranges kept from the old content. The tests build a TFileEdit with Lit and Keep, run
 * ApplyFileEdit on a real file and compare it with what Expected joins in memory. The state one
 * write returns can be handed to the next, which refuses a file that differs from it. The later
 * tests disturb the write with a locked journal, a full disk or a kill, after which
 * RecoverFileEdits cleans up.
 */
#include "common/FileEdit.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>

namespace zarlo {
namespace {

using test::ReadBytes;
using test::TTempDir;
using test::WriteBytes;

std::string Pattern(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(rng());
    return s;
}

// Names starting with a dot are skipped, which drops "." and "..". A folder that cannot be opened
// counts as 0, the same as an empty one.
int FilesIn(const std::string& folder)
{
    int n = 0;
    DIR* d = ::opendir(folder.c_str());
    while (const dirent* e = d ? ::readdir(d) : nullptr)
        n += e->d_name[0] != '.';
    if (d)
        ::closedir(d);
    return n;
}

TFilePiece Lit(std::string bytes)
{
    const auto n = static_cast<int64_t>(bytes.size());
    return {true, 0, n, std::move(bytes)};
}
TFilePiece Keep(int64_t from, int64_t n) { return {false, from, n, {}}; }

// The content an edit gives, worked out on the bytes in memory.
std::string Expected(const std::string& old, const TFileEdit& e)
{
    std::string out;
    // Source counts in the old content; a piece's place in the new one is the sum of the lengths
    // before it, so kept ranges may shift.
    for (const TFilePiece& p : e.Pieces)
        out += p.Literal ? p.Bytes : old.substr(static_cast<size_t>(p.Source), static_cast<size_t>(p.Length));
    return out;
}

struct TEditCase {
    const char* Name;
    TFileEdit Edit;
};

// A file of 3 MB (more than one copy block) and the edits a tag write
// makes: a tag replaced in its room, a tag grown at the start (everything
// behind it moves), one shrunk, a tag at the end appended or cut off.
std::vector<TEditCase> EditCases()
{
    const int64_t n = 3 << 20;
    // Worked for "grown at the start": 1000 old bytes give way to 5000, so the kept rest moves up
    // by 4000 and the file ends at n + 4000.
    return {
        {"same size in the middle", {{Keep(0, 100), Lit(std::string(50, 'x')), Keep(150, n - 150)}}},
        {"grown at the start", {{Lit(std::string(5000, 'g')), Keep(1000, n - 1000)}}},
        {"shrunk at the start", {{Lit("s"), Keep(4000, n - 4000)}}},
        {"appended at the end", {{Keep(0, n), Lit(std::string(128, 'a'))}}},
        {"cut at the end", {{Keep(0, n - 128)}}},
        {"start and end", {{Lit(std::string(10, 'h')), Keep(10, n - 138), Lit(std::string(300, 't'))}}},
    };
}

TEST(FileEdit, AppliesEditsAndTheirInversesToTheByte)
{
    TTempDir dir;
    const std::string file = dir.File("song"), journals = dir.Path();
    // Must be as long as n in EditCases, or the kept ranges would not fit the file.
    const std::string old = Pattern(3 << 20, 7);
    for (const TEditCase& c : EditCases()) {
        SCOPED_TRACE(c.Name);
        WriteBytes(file, old);
        const TFileEdit back = InverseEdit(c.Edit, static_cast<int64_t>(old.size()), [&](int64_t at, int64_t len) {
            return old.substr(static_cast<size_t>(at), static_cast<size_t>(len));
        });
        const TFileState after = ApplyFileEdit(file, c.Edit, journals);
        EXPECT_EQ(ReadBytes(file), Expected(old, c.Edit));
        EXPECT_EQ(after, FileStateOf(file));
        // The inverse holds only the bytes the edit replaced.
        EXPECT_LT(back.Bytes(), size_t{64} << 10);
        // Undoing passes the state the first write returned, so it also shows that this state is
        // accepted as current.
        ApplyFileEdit(file, back, journals, &after);
        EXPECT_EQ(ReadBytes(file), old);
        EXPECT_TRUE(RecoverFileEdits(journals).empty()); // no journal left
    }
}

TEST(FileEdit, KeepsLinksModeAndAttributes)
{
    TTempDir dir;
    const std::string file = dir.File("song"), link = dir.File("other-name");
    WriteBytes(file, Pattern(10000, 1));
    // A write that renamed a new file into place would leave this second name on the old bytes.
    ASSERT_EQ(::link(file.c_str(), link.c_str()), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    const bool xattrs = ::setxattr(file.c_str(), "user.zarlo", "kept", 4, 0) == 0;
    struct stat before, after;
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    ApplyFileEdit(file, {{Lit(std::string(20000, 'n'))}}, dir.Path());
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(ReadBytes(link), std::string(20000, 'n'));
    if (xattrs) {
        char value[8] = {};
        EXPECT_EQ(::getxattr(file.c_str(), "user.zarlo", value, sizeof value), 4);
        EXPECT_STREQ(value, "kept");
    }
}

TEST(FileEdit, FileChangedSinceReadIsNotWritten)
{
    TTempDir dir;
    const std::string file = dir.File("song");
    WriteBytes(file, "old content");
    TFileState seen = FileStateOf(file);
    // One second earlier: size and content still agree, only the time differs.
    seen.MtimeNs -= 1000000000;
    try {
        ApplyFileEdit(file, {{Lit("new")}}, dir.Path(), &seen);
        FAIL() << "written";
    } catch (const TFileError& e) {
        EXPECT_EQ(e.ErrorCode(), ESTALE);
    }
    EXPECT_EQ(ReadBytes(file), "old content");
}

TEST(FileEdit, AJournalInUseIsLeftBe)
{
    TTempDir dir;
    const std::string journal = dir.File("edit-1-0.zjournal");
    WriteBytes(journal, "incomplete");
    const int fd = ::open(journal.c_str(), O_RDONLY);
    // A flock belongs to the open file description, so it holds off another open of the file even
    // within this process.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0); // as a write still running holds it
    RecoverFileEdits(dir.Path());
    EXPECT_EQ(FilesIn(dir.Path()), 1);
    ::close(fd);
    RecoverFileEdits(dir.Path());
    EXPECT_EQ(FilesIn(dir.Path()), 0);
}

TEST(FileEdit, FullDiskLeavesTheOldFile)
{
    TTempDir dir;
    test::TSmallFileSystem small(dir.File("small"));
    if (!small.Mounted())
        GTEST_SKIP() << small.Error();
    const std::string file = small.File("song");
    const std::string old = Pattern(40000, 3);
    WriteBytes(file, old);
    try {
        // The file would go from 40,000 to 100,000 bytes with the literal covering all the old
        // content, so a write begun before the space is there would show.
        ApplyFileEdit(file, {{Lit(std::string(60000, 'x')), Keep(0, 40000)}}, dir.Path());
        FAIL() << "written";
    } catch (const TFileError& e) {
        EXPECT_EQ(e.ErrorCode(), ENOSPC);
    }
    EXPECT_EQ(ReadBytes(file), old);
}

// Kills a child at random moments while it moves every byte of a file (the
// longest write there is) and plays the journal back as the next start
// does: the file is always the old one or the new one, and no journal stays.
TEST(FileEdit, WriteKilledAtAnyMomentLeavesOldOrNew)
{
    TTempDir dir;
    const std::string file = dir.File("song"), journals = dir.File("journals");
    // A folder of its own, so that FilesIn counts journals and not the song.
    ASSERT_EQ(::mkdir(journals.c_str(), 0700), 0);
    const std::string old = Pattern(8 << 20, 5);
    const TFileEdit edit{{Lit(std::string(7000, 'g')), Keep(100, (8 << 20) - 100)}};
    const std::string fresh = Expected(old, edit);
    std::mt19937 rng(11);
    int sawOld = 0, sawNew = 0;
    for (int round = 0; round < 12; ++round) {
        WriteBytes(file, old);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child leaves by _exit, so it runs neither the rest of the tests nor the destructor
        // of the folder it shares with the parent.
        if (child == 0) {
            try {
                ApplyFileEdit(file, edit, journals);
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 60000));
        ::kill(child, SIGKILL);
        // Reaping the child first makes sure it no longer writes or holds a lock when recovery
        // starts.
        int status = 0;
        ::waitpid(child, &status, 0);
        RecoverFileEdits(journals);
        const std::string now = ReadBytes(file);
        const bool isOld = now == old, isNew = now == fresh;
        EXPECT_TRUE(isOld || isNew) << "round " << round;
        sawOld += isOld, sawNew += isNew;
        EXPECT_EQ(FilesIn(journals), 0);
    }
    // Which of the two comes out hangs on timing, so the tallies are recorded, not tested.
    RecordProperty("old", sawOld);
    RecordProperty("new", sawNew);
}

} // namespace
} // namespace zarlo
