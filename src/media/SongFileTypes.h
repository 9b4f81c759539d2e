// The file names the program takes for songs: the extensions the decoder
// module says it opens (its ESGetExts list, TElPlayer::Extensions), or MP3
// alone while no module has said. One list feeds the folder scan and the
// file dialogs' filter. Plain C++; made on the user-interface thread and
// read by a folder walk on its own thread (it does not change once made).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zarlo {

class TSongFileTypes {
public:
    // MP3 alone.
    TSongFileTypes();
    // From a module's list of patterns, "*.mp3;*.flac": each "*." and an
    // extension of letters and digits, kept in lower case, in the list's
    // order, once each; any other pattern is left out. A list with none
    // gives MP3 alone.
    static TSongFileTypes FromPatterns(std::string_view patterns);

    // True for a name ending in "." and one of the extensions, in any
    // letter case (A to Z).
    bool Matches(std::string_view name) const noexcept;
    // The extensions, lower case, without the dot.
    const std::vector<std::string>& Extensions() const noexcept { return FExtensions; }

private:
    std::vector<std::string> FExtensions;
};

} // namespace zarlo
