/*
 * Finds the library rows that song paths name, through a hash table built from the stored paths.
 * FRows holds the first row of each path and FMore the later rows that share it, which Row
 * searches only when a name is given to choose by. Missing and Rows are both built on Row, so they
 * agree on which paths are known.
 */
#include "export/PlaylistSongs.h"

#include "library/SongPath.h"

#include <unordered_set>

namespace zarlo {

TLibraryPaths::TLibraryPaths(const TLibrary& library, bool absPath, std::string altDrive, std::string appFolder) :
    FLibrary(library),
    FAbsPath(absPath),
    FAltDrive(std::move(altDrive)),
    FAppFolder(std::move(appFolder))
{
    FRows.reserve(static_cast<size_t>(library.Count()));
    AddEntries(0);
}

// Pass the first row not yet taken in: a row given twice would be listed again in FMore.
void TLibraryPaths::AddEntries(int from)
{
    if (FLibrary.IsEmpty())
        return;
    for (int i = from; i < FLibrary.Count(); ++i) {
        const TCellText stored = FLibrary.Text(lcPath, i);
        if (stored.empty())
            continue;
        std::string path = FAbsPath ? std::string(stored) : ResolveSongPath(stored, false, FAltDrive, FAppFolder);
        // With rows 4, 7 and 9 on one path, FRows keeps 4 and FMore gets 7 and 9. The key is read
        // from the table because emplace may have used up path even when it adds nothing.
        if (const auto [it, added] = FRows.emplace(std::move(path), i); !added)
            FMore[it->first].push_back(i);
    }
}

int TLibraryPaths::Row(const std::string& path, std::string_view name) const
{
    const auto it = FRows.find(path);
    if (it == FRows.end())
        return -1;
    const auto more = name.empty() || FMore.empty() ? FMore.end() : FMore.find(path);
    if (more == FMore.end())
        return it->second;
    // The length test keeps the substr calls in range.
    const auto named = [&](int row) {
        const TCellText title = FLibrary.Text(lcTitle, row), author = FLibrary.Text(lcAuthor, row);
        if (name == title)
            return true;
        // "<author> - <title>", as an M3U8 or XSPF list names a song.
        return name.size() == author.size() + 3 + title.size() && name.substr(0, author.size()) == author &&
               name.substr(author.size(), 3) == " - " && name.substr(author.size() + 3) == title;
    };
    if (named(it->second))
        return it->second;
    for (int row : more->second)
        if (named(row))
            return row;
    // A name that fits none of the rows still gives the first one, not -1.
    return it->second;
}

std::vector<std::string> TLibraryPaths::Missing(const std::vector<std::string>& paths) const
{
    std::vector<std::string> missing;
    std::unordered_set<std::string_view> seen;
    for (const std::string& p : paths)
        if (Row(p) < 0 && seen.insert(p).second)
            missing.push_back(p);
    return missing;
}

std::vector<int> TLibraryPaths::Rows(const std::vector<std::string>& paths, const std::vector<std::string>& names) const
{
    // Can come out shorter than paths, so an index into it is no index into paths.
    std::vector<int> rows;
    rows.reserve(paths.size());
    for (size_t i = 0; i < paths.size(); ++i)
        if (const int row = Row(paths[i], i < names.size() ? std::string_view(names[i]) : std::string_view()); row >= 0)
            rows.push_back(row);
    return rows;
}

} // namespace zarlo
