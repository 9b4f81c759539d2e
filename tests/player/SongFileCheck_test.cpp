// What is said about a song file the built-in player could not start: each
// kind of file that cannot play, and a playable one where the decoder's
// reason stands.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "player/SongFileCheck.h"
#include "player/UnplayableFiles.h"
#include "support/TestSupport.h"

namespace zarlo {
namespace {

TEST(SongFileCheckTest, EachFileThatCannotPlayIsToldByItsFaultAndItsText)
{
    test::TTempDir dir;
    const test::TUnplayableFiles files(dir);
    const std::string &empty = files.Empty, &text = files.Text, &locked = files.Locked, &folder = files.Folder,
                      &real = files.Real;
    const std::string missing = "was not found.";
    // A song of another kind is not looked into for MPEG frames: its
    // decoder's reason stands.
    const std::string otherKind = dir.File("not-frames.flac");
    std::filesystem::copy_file(text, otherKind);
    const struct {
        std::string Path;
        TSongFileFault Fault;
        int Error;
        std::string TextEnd;
    } cases[] = {
        {dir.File("gone.mp3"), TSongFileFault::Missing, 0, missing},
        {"", TSongFileFault::Missing, 0, missing},
        {text + "/inside.mp3", TSongFileFault::Missing, 0, missing},
        {folder, TSongFileFault::NotRegular, 0, "cannot be played: it is not a regular file."},
        {locked, TSongFileFault::Unreadable, EACCES, std::string("cannot be played: ") + std::strerror(EACCES) + "."},
        {empty, TSongFileFault::Empty, 0, "cannot be played: it is empty."},
        {text, TSongFileFault::NoMpegStream, 0, "cannot be played: it holds no MP3 stream."},
        {real, TSongFileFault::None, 0, "cannot be played: Input stream failure."},
        {otherKind, TSongFileFault::None, 0, "cannot be played: Input stream failure."},
    };
    test::TAsNobody nobody;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        const TSongFileDiagnosis d = DiagnoseSongFile(c.Path);
        EXPECT_EQ(d.Fault, c.Fault);
        EXPECT_EQ(d.Error, c.Error);
        const std::string said = UnplayableSongText(c.Path, "Input stream failure");
        EXPECT_EQ(said.rfind("The song file \"" + c.Path + "\" ", 0), 0u) << said;
        ASSERT_GE(said.size(), c.TextEnd.size());
        EXPECT_EQ(said.substr(said.size() - c.TextEnd.size()), c.TextEnd);
    }
    EXPECT_EQ(MissingSongText("/m/a.mp3"), "The song file \"/m/a.mp3\" was not found.");
}

} // namespace
} // namespace zarlo
