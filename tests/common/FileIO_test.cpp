#include "FileIO.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using namespace zarlo;
namespace fs = std::filesystem;

namespace {
struct TempDir {
    fs::path path;
    TempDir()
    {
        char tmpl[] = "/tmp/zarlo-fileio-XXXXXX";
        path = ::mkdtemp(tmpl);
    }
    ~TempDir() { fs::remove_all(path); }
};
} // namespace

TEST(FileIO, AtomicWriteReplacesContentAndLeavesNoTemporaryFile)
{
    TempDir d;
    std::string f = (d.path / "a.bin").string();
    WriteFileAtomic(f, std::string("first\0x", 7));
    EXPECT_EQ(ReadWholeFile(f), std::string("first\0x", 7));
    WriteFileAtomic(f, "second");
    EXPECT_EQ(ReadWholeFile(f), "second");
    EXPECT_EQ(std::distance(fs::directory_iterator(d.path), fs::directory_iterator()), 1);
}

TEST(FileIO, AtomicWriteTakesEveryNameTheFileSystemTakes)
{
    // The temporary file beside the target must have a legal name too:
    // targets whose name is at or near the 255-byte limit still save.
    TempDir d;
    for (size_t len : {200u, 244u, 245u, 255u}) {
        std::string f = (d.path / std::string(len, 'n')).string();
        WriteFileAtomic(f, "first");
        WriteFileAtomic(f, "second");
        EXPECT_EQ(ReadWholeFile(f), "second") << len;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(d.path), fs::directory_iterator()), 4);
}

TEST(FileIO, AtomicWriteThroughASymbolicLinkReplacesTheFileItPointsTo)
{
    // A settings or library file kept elsewhere and linked into place: the
    // save updates the real file and the link stays a link.
    TempDir d;
    fs::create_directory(d.path / "real");
    const std::string target = (d.path / "real" / "lib.zlb").string();
    const std::string link = (d.path / "lib.zlb").string();
    WriteFileAtomic(target, "old");
    fs::create_symlink("real/lib.zlb", link);
    WriteFileAtomic(link, "new");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadWholeFile(target), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(d.path / "real"), fs::directory_iterator()), 1);

    // A link to nothing yet: the file is created where the name is.
    const std::string dangling = (d.path / "dangling.ini").string();
    fs::create_symlink("missing/zarlo.ini", dangling);
    WriteFileAtomic(dangling, "x");
    EXPECT_EQ(ReadWholeFile(dangling), "x");
}

TEST(FileIO, AtomicWriteKeepsAnExistingFilesMode)
{
    TempDir d;
    std::string f = (d.path / "a.txt").string();
    WriteFileAtomic(f, "x");
    ::chmod(f.c_str(), 0640);
    WriteFileAtomic(f, "y");
    struct stat st;
    ASSERT_EQ(::stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(FileIO, FailuresCarryTheSystemText)
{
    TempDir d;
    try {
        ReadWholeFile((d.path / "missing").string());
        FAIL() << "no exception";
    } catch (const TFileError& e) {
        EXPECT_STREQ(e.what(), "No such file or directory");
        EXPECT_EQ(e.ErrorCode(), ENOENT);
    }
    EXPECT_THROW(WriteFileAtomic((d.path / "no" / "dir.txt").string(), "x"), TFileError);
    EXPECT_FALSE(FileExists(d.path.string())); // a folder is not a file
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
    TempDir d;
    std::string f = (d.path / "a.bin").string();
    WriteFileAtomic(f, "old");
    {
        TAtomicFile file(f);
        file.Write("new ");
        file.Write("content");
        EXPECT_EQ(ReadWholeFile(f), "old"); // not yet
        // Destroyed without Commit: the temporary file goes, the old stays.
    }
    EXPECT_EQ(ReadWholeFile(f), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(d.path), fs::directory_iterator()), 1);
    TAtomicFile file(f);
    file.Write("new ");
    file.Write("content");
    file.Commit();
    EXPECT_EQ(ReadWholeFile(f), "new content");
    EXPECT_THROW(file.Write("more"), TFileError); // a committed file takes no more
    EXPECT_EQ(std::distance(fs::directory_iterator(d.path), fs::directory_iterator()), 1);
}
