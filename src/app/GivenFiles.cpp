#include "app/GivenFiles.h"

#include "common/FileReader.h"
#include "common/Text.h"
#include "library/LibraryDatabase.h"

#include <sys/stat.h>

namespace zarlo {

namespace {

bool EndsWithNoCase(const std::string& name, std::string_view ending)
{
    return name.size() >= ending.size() &&
           SameTextIgnoreCase(std::string_view(name).substr(name.size() - ending.size()), ending);
}

bool StartsWithSqliteHeader(const std::string& path)
{
    // A file that cannot be opened is taken for a song: the import then
    // names the failure.
    TFileReader file;
    if (file.Open(path) != 0)
        return false;
    char head[SqliteFileHeader.size()];
    return file.ReadAt(0, head, sizeof head) == sizeof head && std::string_view(head, sizeof head) == SqliteFileHeader;
}

} // namespace

TGivenFiles SortGivenFiles(const std::vector<std::string>& paths)
{
    TGivenFiles given;
    for (const std::string& p : paths) {
        struct stat st {};
        if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            given.Missing.push_back(p);
        else if (EndsWithNoCase(p, ".zlb") || EndsWithNoCase(p, ".zdb") || StartsWithSqliteHeader(p))
            given.Libraries.push_back(p);
        else if (EndsWithNoCase(p, ".pls"))
            given.Playlists.push_back(p);
        else
            given.Songs.push_back(p);
    }
    return given;
}

} // namespace zarlo
