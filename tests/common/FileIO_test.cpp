#include "FileIO.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using namespace zarlo;
using namespace zarlo::test;
namespace fs = std::filesystem;

TEST(FileIO, AtomicWriteReplacesContentAndLeavesNoTemporaryFile)
{
    TTempDir d;
    std::string f = d.File("a.bin");
    WriteFileAtomic(f, std::string("first\0x", 7));
    EXPECT_EQ(ReadWholeFile(f), std::string("first\0x", 7));
    WriteFileAtomic(f, "second");
    EXPECT_EQ(ReadWholeFile(f), "second");
    EXPECT_EQ(std::distance(fs::directory_iterator(d.Path()), fs::directory_iterator()), 1);
}

TEST(FileIO, AtomicWriteTakesEveryNameTheFileSystemTakes)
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

TEST(FileIO, AtomicWriteThroughASymbolicLinkReplacesTheFileItPointsTo)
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

TEST(FileIO, AtomicWriteKeepsAnExistingFilesMode)
{
    TTempDir d;
    std::string f = d.File("a.txt");
    WriteFileAtomic(f, "x");
    ::chmod(f.c_str(), 0640);
    WriteFileAtomic(f, "y");
    struct stat st;
    ASSERT_EQ(::stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(FileIO, FailuresCarryTheSystemText)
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

TEST(FileIO, PathParts)
{
    EXPECT_EQ(ExtractFilePath("/a/b/c.zlb"), "/a/b/");
    EXPECT_EQ(ExtractFileName("/a/b/c.zlb"), "c.zlb");
    EXPECT_EQ(ExtractFilePath("c.zlb"), "");
    EXPECT_EQ(ExtractFileName("c.zlb"), "c.zlb");
}

TEST(FileIO, AtomicFileReplacesOnlyOnCommit)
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
