// The read-only file reader: which names it opens, reads at offsets up to
// the end of the file, and the descriptor it gives back.
#include "common/FileError.h"
#include "common/FileReader.h"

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
        // mkdtemp writes the real name over the X's, so the template must be a writable array.
        char tmpl[] = "/tmp/zarlo-reader-XXXXXX";
        path = ::mkdtemp(tmpl);
    }
    ~TempDir() { fs::remove_all(path); }
    std::string File(const std::string& name) const { return (path / name).string(); }
};

void Write(const std::string& fileName, const std::string& bytes, std::ios::openmode mode = std::ios::trunc)
{
    // The stream is a temporary that closes at the end of the statement, so the bytes can be read
    // back at once.
    std::ofstream(fileName, std::ios::binary | mode) << bytes;
}

// The count includes the descriptor the iterator itself opens, so only differences between two
// counts mean something.
size_t OpenDescriptors() { return static_cast<size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), {})); }

} // namespace

TEST(FileReader, OpensRegularFilesOnlyAndNeverWaitsOnAFifo)
{
    TempDir d;
    Write(d.File("song.mp3"), "abc");
    // Relative targets resolve from the folder the link is in, so this one leads to the song.
    fs::create_symlink("song.mp3", d.File("link.mp3"));
    fs::create_symlink("gone.mp3", d.File("dangling.mp3"));
    ASSERT_EQ(::mkfifo(d.File("fifo.mp3").c_str(), 0600), 0); // no writer: a blocking open would hang
    const struct {
        std::string name;
        int result;
    } cases[] = {
        {"song.mp3", 0},        {"link.mp3", 0},  {"missing.mp3", -1},
        {"dangling.mp3", -1},   {"fifo.mp3", -1}, {"", -1}, // the folder itself
        {"song.mp3/x.mp3", -1},                             // a file used as a folder
    };
    for (const auto& c : cases) {
        TFileReader file;
        EXPECT_EQ(file.Open(d.File(c.name)), c.result) << c.name;
        if (c.result == 0) {
            EXPECT_EQ(file.Size(), 3);
            // Called on a reader that is already open, so this is a reopen as well.
            EXPECT_TRUE(file.OpenExisting(d.File(c.name)));
        } else {
            EXPECT_FALSE(file.OpenExisting(d.File(c.name))) << c.name;
        }
    }
}

TEST(FileReader, ReadsAtOffsetsShortOnlyAtTheEnd)
{
    TempDir d;
    const std::string f = d.File("a.bin");
    // The explicit length 10 keeps the NUL at offset 7 and the two digits behind it.
    Write(f, std::string("0123456\0"
                         "89",
                         10));
    TFileReader file;
    ASSERT_EQ(file.Open(f), 0);
    ASSERT_EQ(file.Size(), 10);
    char buf[8] = {};
    EXPECT_EQ(file.ReadAt(3, buf, 4), 4u);
    EXPECT_EQ(std::string(buf, 4), "3456");
    // Only 4 of the 8 bytes asked for are there (10 - 6): the count tells, nothing is thrown.
    EXPECT_EQ(file.ReadAt(6, buf, 8), 4u);
    EXPECT_EQ(std::string(buf, 4), std::string("6\0"
                                               "89",
                                               4));
    EXPECT_EQ(file.ReadAt(10, buf, 8), 0u);
    // 2 + 8 ends exactly at 10; one byte further on, 3 + 8 = 11 is past the end and throws.
    EXPECT_NO_THROW(file.ReadExactAt(2, buf, 8));
    try {
        file.ReadExactAt(3, buf, 8);
        FAIL() << "no exception";
    } catch (const TFileError& e) {
        EXPECT_STREQ(e.what(), "Read beyond end of file");
        // Code 0 sets this apart from failures that carry an errno, such as the EBADF of a reader
        // never opened.
        EXPECT_EQ(e.ErrorCode(), 0);
    }

    // Everything the file holds when it is read, also what came after the open.
    Write(f, "ab", std::ios::app);
    EXPECT_EQ(file.ReadAll(), std::string("0123456\0"
                                          "89ab",
                                          12));
    EXPECT_EQ(ReadWholeFile(f), file.ReadAll());

    TFileReader closed;
    try {
        closed.ReadAt(0, buf, 1);
        FAIL() << "no exception";
    } catch (const TFileError& e) {
        EXPECT_EQ(e.ErrorCode(), EBADF);
    }
}

TEST(FileReader, GivesItsDescriptorBackOnReopenAndDestruction)
{
    TempDir d;
    Write(d.File("a.bin"), "x");
    const size_t before = OpenDescriptors();
    {
        TFileReader file;
        // A reader that forgot to close on reopen would end at before + 50 here.
        for (int i = 0; i < 50; ++i)
            ASSERT_EQ(file.Open(d.File("a.bin")), 0);
        EXPECT_EQ(OpenDescriptors(), before + 1);
        EXPECT_EQ(file.Open(d.File("missing")), -1); // a failed open closes the old file too
        EXPECT_EQ(OpenDescriptors(), before);
        // Opened again so that the destructor has a descriptor to close.
        ASSERT_EQ(file.Open(d.File("a.bin")), 0);
    }
    EXPECT_EQ(OpenDescriptors(), before);
}
