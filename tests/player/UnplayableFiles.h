// Song files of every way a file can fail to play, made in a temporary
// folder: empty, text without MPEG frames, unreadable (for a user other
// than root), a folder named like a song, and a real MP3 beside them.
#pragma once

#include "support/TestSupport.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace zarlo::test {

struct TUnplayableFiles {
    explicit TUnplayableFiles(const TTempDir& dir) :
        Empty(dir.File("empty.mp3")), Text(dir.File("text.mp3")), Locked(dir.File("locked.mp3")),
        Folder(dir.File("folder.mp3")), Real(dir.File("real.mp3"))
    {
        std::filesystem::permissions(dir.Path(), std::filesystem::perms::all);
        std::ofstream(Empty).flush();
        std::ofstream(Text) << std::string(5000, 'x');
        std::ofstream(Locked) << "locked";
        std::filesystem::permissions(Locked, std::filesystem::perms::none);
        std::filesystem::create_directory(Folder);
        std::filesystem::copy_file(std::string(ZARLO_TEST_DATA) + "/decoder/tone2s.mp3", Real);
    }
    const std::string Empty, Text, Locked, Folder, Real;
};

} // namespace zarlo::test
