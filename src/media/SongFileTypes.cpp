/*
 * Holds a list of file extensions and tests names against it. The list is brought to lower case
 * once, when it is made, so that matching needs to convert only the name's characters. It is never
 * empty, as both ways of making it fall back to MP3.
 */
#include "media/SongFileTypes.h"

#include <algorithm>

namespace zarlo {

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
// Expects a character already in lower case; a capital would fail.
bool IsLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

} // namespace

TSongFileTypes::TSongFileTypes() : FExtensions{"mp3"} {}

TSongFileTypes TSongFileTypes::FromPatterns(std::string_view patterns)
{
    TSongFileTypes types;
    types.FExtensions.clear();
    while (!patterns.empty()) {
        // Without a further ";" find gives npos, which the minimum turns into the rest of the
        // text.
        const size_t end = std::min(patterns.find(';'), patterns.size());
        std::string_view pattern = patterns.substr(0, end);
        patterns.remove_prefix(std::min(end + 1, patterns.size()));
        // Three characters are the least that leave an extension after "*.".
        if (pattern.size() < 3 || pattern.substr(0, 2) != "*.")
            continue;
        std::string ext;
        for (char c : pattern.substr(2))
            ext += LowerAscii(c);
        // This drops patterns such as "*.*" or "*.tar.gz".
        const bool plain = std::all_of(ext.begin(), ext.end(), IsLetterOrDigit);
        if (plain && std::find(types.FExtensions.begin(), types.FExtensions.end(), ext) == types.FExtensions.end())
            types.FExtensions.push_back(ext);
    }
    if (types.FExtensions.empty())
        return TSongFileTypes();
    return types;
}

bool TSongFileTypes::Matches(std::string_view name) const noexcept
{
    for (const std::string& ext : FExtensions) {
        // The name must be longer than the extension, or the index of the dot would fall before
        // its start. For "a.mp3" that index is 5 - 3 - 1 = 1.
        if (name.size() <= ext.size() || name[name.size() - ext.size() - 1] != '.')
            continue;
        const std::string_view tail = name.substr(name.size() - ext.size());
        if (std::equal(ext.begin(), ext.end(), tail.begin(), [](char e, char n) { return e == LowerAscii(n); }))
            return true;
    }
    return false;
}

} // namespace zarlo
