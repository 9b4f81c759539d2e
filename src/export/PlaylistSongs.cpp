#include "export/PlaylistSongs.h"

#include "library/SongPath.h"

#include <unordered_set>

namespace zarlo {

TLibraryPaths::TLibraryPaths(const TLibrary& library, bool absPath, std::string altDrive, std::string appFolder)
    : FLibrary(library), FAbsPath(absPath), FAltDrive(std::move(altDrive)), FAppFolder(std::move(appFolder))
{
    FRows.reserve(static_cast<size_t>(library.Count()));
    AddEntries(0);
}

void TLibraryPaths::AddEntries(int from)
{
    if (FLibrary.IsEmpty())
        return;
    for (int i = from; i < FLibrary.Count(); ++i) {
        const TCellText stored = FLibrary.Text(lcPath, i);
        if (stored.empty())
            continue;
        FRows.emplace(FAbsPath ? std::string(stored) : ResolveSongPath(stored, false, FAltDrive, FAppFolder), i);
    }
}

int TLibraryPaths::Row(const std::string& path) const
{
    const auto it = FRows.find(path);
    return it == FRows.end() ? -1 : it->second;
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

std::vector<int> TLibraryPaths::Rows(const std::vector<std::string>& paths) const
{
    std::vector<int> rows;
    rows.reserve(paths.size());
    for (const std::string& p : paths)
        if (const int row = Row(p); row >= 0)
            rows.push_back(row);
    return rows;
}

} // namespace zarlo
