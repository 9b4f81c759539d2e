#include "common/AtomicFile.h"
#include "common/FileError.h"
#include "common/FileReader.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace zarlo;
using namespace zarlo::test;
namespace fs = std::filesystem;

TEST(AtomicFile, AtomicWriteReplacesContentAndLeavesNoTemporaryFile)
{
    TTempDir d;
    std::string f = d.File("a.bin");
    WriteFileAtomic(f, std::string("first\0x", 7));
    EXPECT_EQ(ReadWholeFile(f), std::string("first\0x", 7));
    WriteFileAtomic(f, "second");
    EXPECT_EQ(ReadWholeFile(f), "second");
    EXPECT_EQ(std::distance(fs::directory_iterator(d.Path()), fs::directory_iterator()), 1);
}

TEST(AtomicFile, AtomicWriteTakesEveryNameTheFileSystemTakes)
{
    // The temporary file beside the target must have a legal name too:
    // targets whose name is at or near the 255-byte limit still save.
    TTempDir d;
    for (size_t len : {200u, 244u, 245u, 255u}) {
        std::string f = d.File(std::string(len, 'n'));
        WriteFileAtomic(f, "first");
        WriteFileAtomic(f, "second");
        EXPECT_EQ(ReadWholeFile(f), "second") << len;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(d.Path()), fs::directory_iterator()), 4);
}

TEST(AtomicFile, AtomicWriteThroughASymbolicLinkReplacesTheFileItPointsTo)
{
    // A settings or library file kept elsewhere and linked into place: the
    // save updates the real file and the link stays a link.
    TTempDir d;
    fs::create_directory(d.File("real"));
    const std::string target = d.File("real/lib.zlb");
    const std::string link = d.File("lib.zlb");
    WriteFileAtomic(target, "old");
    fs::create_symlink("real/lib.zlb", link);
    WriteFileAtomic(link, "new");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadWholeFile(target), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(d.File("real")), fs::directory_iterator()), 1);

    // A link to nothing yet: the file is created where the name is.
    const std::string dangling = d.File("dangling.ini");
    fs::create_symlink("missing/zarlo.ini", dangling);
    WriteFileAtomic(dangling, "x");
    EXPECT_EQ(ReadWholeFile(dangling), "x");
}

TEST(AtomicFile, AtomicWriteKeepsAnExistingFilesMode)
{
    // Once as root, once as the other user owning the file.
    TTempDir d;
    ::chown(d.Path().c_str(), NobodyId, NobodyId);
    for (bool otherUser : {false, true}) {
        const std::string f = d.File(otherUser ? "b.txt" : "a.txt");
        WriteFileAtomic(f, "x");
        ::chmod(f.c_str(), 0640);
        if (otherUser) {
            ::chown(f.c_str(), NobodyId, NobodyId);
            int r = RunAsOtherUser([&] {
                WriteFileAtomic(f, "y");
                return 0;
            });
            if (r == CannotSwitchUser)
                continue;
            ASSERT_EQ(r, 0) << "the other user's save failed";
        } else {
            WriteFileAtomic(f, "y");
        }
        struct stat st;
        ASSERT_EQ(::stat(f.c_str(), &st), 0);
        EXPECT_EQ(ReadBytes(f), "y");
        EXPECT_EQ(st.st_mode & 07777, 0640u) << otherUser;
    }
}

TEST(AtomicFile, FailuresCarryTheSystemText)
{
    TTempDir d;
    try {
        ReadWholeFile(d.File("missing"));
        FAIL() << "no exception";
    } catch (const TFileError& e) {
        EXPECT_STREQ(e.what(), "No such file or directory");
        EXPECT_EQ(e.ErrorCode(), ENOENT);
    }
    EXPECT_THROW(WriteFileAtomic(d.File("no/dir.txt"), "x"), TFileError);
    EXPECT_FALSE(FileExists(d.Path())); // a folder is not a file
}

TEST(AtomicFile, AtomicFileReplacesOnlyOnCommit)
{
    TTempDir d;
    std::string f = d.File("a.bin");
    WriteFileAtomic(f, "old");
    {
        TAtomicFile file(f);
        file.Write("new ");
        file.Write("content");
        EXPECT_EQ(ReadWholeFile(f), "old"); // not yet
        // Destroyed without Commit: the temporary file goes, the old stays.
    }
    EXPECT_EQ(ReadWholeFile(f), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(d.Path()), fs::directory_iterator()), 1);
    TAtomicFile file(f);
    file.Write("new ");
    file.Write("content");
    file.Commit();
    EXPECT_EQ(ReadWholeFile(f), "new content");
    EXPECT_THROW(file.Write("more"), TFileError); // a committed file takes no more
    EXPECT_EQ(std::distance(fs::directory_iterator(d.Path()), fs::directory_iterator()), 1);
}

namespace {

// The names in a folder other than the given one.
std::vector<std::string> OtherNames(const std::string& folder, const std::string& except)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename() != except)
            names.push_back(e.path().filename().string());
    return names;
}

// 0 when the save fails with the system's "Permission denied" (both the
// whole-file write and the piecewise one), else a number naming the fault.
int SaveIsRefused(const std::string& f)
{
    try {
        WriteFileAtomic(f, "new");
        return 1;
    } catch (const TFileError& e) {
        if (e.ErrorCode() != EACCES || std::string(e.what()) != std::strerror(EACCES))
            return 2;
    }
    try {
        TAtomicFile file(f);
        file.Write("new");
        file.Commit();
        return 3;
    } catch (const TFileError& e) {
        return e.ErrorCode() == EACCES ? 0 : 4;
    }
}

} // namespace

TEST(AtomicFile, WriteProtectedFileIsNotReplaced)
{
    // Replacing a file only needs the folder's permission; a file its user
    // protected must still be refused. Root passes every permission check,
    // so for root the bits count as for anyone else; the other user's run
    // shows what the file system itself says.
    TTempDir d;
    ::chown(d.Path().c_str(), NobodyId, NobodyId);
    const std::string f = d.File("lib.zlb");
    WriteBytes(f, "old");
    ::chmod(f.c_str(), 0444);
    EXPECT_EQ(SaveIsRefused(f), 0) << "as root";
    ::chown(f.c_str(), NobodyId, NobodyId);
    int r = RunAsOtherUser([&] { return SaveIsRefused(f); });
    if (r != CannotSwitchUser) {
        EXPECT_EQ(r, 0) << "as another user";
    }
    EXPECT_EQ(ReadBytes(f), "old");
    EXPECT_TRUE(OtherNames(d.Path(), "lib.zlb").empty());
}

TEST(AtomicFile, RootSavesWhereTheModeLetsTheOwnerGroupOrOthersWriteAndKeepsTheOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to set a file's owner";
    struct TCase {
        uid_t owner;
        gid_t group;
        mode_t mode;
        bool saves;
    } cases[] = {
        {0, 0, 0444, false},
        {0, 0, 0644, true},
        {0, NobodyId, 0464, false},        // root owns it: only the owner's bit counts
        {NobodyId, 0, 0464, true},         // root's group may write
        {NobodyId, NobodyId, 0644, false}, // neither owner nor group: the others' bit
        {NobodyId, NobodyId, 0646, true},
    };
    TTempDir d;
    for (const auto& c : cases) {
        const std::string f = d.File("lib.zlb");
        WriteBytes(f, "old");
        ASSERT_EQ(::chown(f.c_str(), c.owner, c.group), 0);
        ASSERT_EQ(::chmod(f.c_str(), c.mode), 0);
        std::string trace = std::to_string(c.owner) + ":" + std::to_string(c.group) + " " + std::to_string(c.mode);
        if (c.saves) {
            EXPECT_NO_THROW(WriteFileAtomic(f, "new")) << trace;
            struct stat st;
            ASSERT_EQ(::stat(f.c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, c.owner) << trace;
            EXPECT_EQ(st.st_gid, c.group) << trace;
            EXPECT_EQ(st.st_mode & 07777, c.mode) << trace;
        } else {
            EXPECT_EQ(SaveIsRefused(f), 0) << trace;
        }
        EXPECT_EQ(ReadBytes(f), c.saves ? "new" : "old") << trace;
        fs::remove(f);
    }
}

TEST(AtomicFile, SaveKilledMidwayLeavesOneHiddenFileThatTheNextSaveClears)
{
    TTempDir d;
    ::chown(d.Path().c_str(), NobodyId, NobodyId);
    const std::string f = d.File("lib.zlb");
    ASSERT_EQ(RunAsOtherUser([&] {
                  WriteFileAtomic(f, "old");
                  TAtomicFile file(f);
                  file.Write("half of the new");
                  ::kill(::getpid(), SIGKILL);
                  return 1;
              }),
              124);
    EXPECT_EQ(ReadBytes(f), "old");
    auto left = OtherNames(d.Path(), "lib.zlb");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0][0], '.') << left[0];
    EXPECT_EQ(RunAsOtherUser([&] {
                  WriteFileAtomic(f, "new");
                  return 0;
              }),
              0);
    EXPECT_EQ(ReadBytes(f), "new");
    EXPECT_TRUE(OtherNames(d.Path(), "lib.zlb").empty());
}

TEST(AtomicFile, SaveOfAFileAnotherSaveIsWritingReportsItBusy)
{
    // Each save opens the temporary file anew, so a second save in this
    // process competes for it as one in another process would.
    TTempDir d;
    const std::string f = d.File("lib.zlb");
    WriteFileAtomic(f, "old");
    TAtomicFile running(f);
    running.Write("first ");
    try {
        WriteFileAtomic(f, "second");
        ADD_FAILURE() << "the second save went through";
    } catch (const TFileError& e) {
        EXPECT_EQ(e.ErrorCode(), EBUSY);
        EXPECT_STREQ(e.what(), std::strerror(EBUSY));
    }
    running.Write("save");
    running.Commit();
    EXPECT_EQ(ReadBytes(f), "first save");
    EXPECT_TRUE(OtherNames(d.Path(), "lib.zlb").empty());
}

TEST(AtomicFile, SaveKilledAtRandomMomentsLeavesAWholeFile)
{
    // A child saves two contents in turn until it is killed at a random
    // moment. The target must always be one of them whole, at most one
    // temporary file may be left, and the next save must clear it.
    TTempDir d;
    ::chown(d.Path().c_str(), NobodyId, NobodyId);
    const std::string f = d.File("lib.zlb");
    const std::string a(1 << 20, 'a'), b(3 << 19, 'b');
    if (RunAsOtherUser([&] {
            WriteFileAtomic(f, a);
            return 0;
        }) == CannotSwitchUser)
        GTEST_SKIP() << "cannot switch to user id 65534 here";
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, 40000);
    int leftOver = 0;
    for (int round = 0; round < 24; ++round) {
        pid_t pid = StartAsOtherUser([&] {
            for (int i = 0;; ++i)
                WriteFileAtomic(f, i % 2 ? a : b);
            return 0;
        });
        ASSERT_GT(pid, 0);
        ::usleep(static_cast<useconds_t>(delayUs(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        const std::string trace = "round " + std::to_string(round) + ", seed " + std::to_string(seed);
        ASSERT_TRUE(WIFSIGNALED(status)) << "a save failed in the child, " << trace;
        const std::string now = ReadBytes(f);
        ASSERT_TRUE(now == a || now == b) << now.size() << " bytes, " << trace;
        auto left = OtherNames(d.Path(), "lib.zlb");
        ASSERT_LE(left.size(), 1u) << trace;
        leftOver += static_cast<int>(left.size());
    }
    // The child spends most of its time inside a save; a test whose kills
    // never land there would prove nothing.
    EXPECT_GT(leftOver, 0);
    EXPECT_EQ(RunAsOtherUser([&] {
                  WriteFileAtomic(f, a);
                  return 0;
              }),
              0);
    EXPECT_EQ(ReadBytes(f), a);
    EXPECT_TRUE(OtherNames(d.Path(), "lib.zlb").empty());
}
