/*
 * Sorts paths given from outside into folders, missing names, libraries, playlists and songs, and
 * turns command-line words into absolute paths. The first test that fits a path decides its list,
 * so the order of the tests matters: a database named like a playlist still counts as a library. A
 * file's content is read only when its name does not already mark it as a library.
 */
#include "app/GivenFiles.h"

#include "common/FileReader.h"
#include "common/Text.h"
#include "common/Translate.h"
#include "export/PlaylistReader.h"
#include "library/LibraryDatabase.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <string_view>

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
    // A read that returns fewer bytes than the header, as from a shorter file, counts as no match.
    char head[SqliteFileHeader.size()];
    return file.ReadAt(0, head, sizeof head) == sizeof head && std::string_view(head, sizeof head) == SqliteFileHeader;
}

} // namespace

TGivenFiles SortGivenFiles(const std::vector<std::string>& paths, std::atomic<size_t>* checked,
                           const std::atomic<bool>* stop)
{
    TGivenFiles given;
    for (const std::string& p : paths) {
        if (stop && *stop)
            break;
        struct stat st {};
        // stat follows symbolic links, so a link to a folder counts as a folder and a dangling
        // link as missing.
        const bool found = ::stat(p.c_str(), &st) == 0;
        if (found && S_ISDIR(st.st_mode))
            given.Folders.push_back(p);
        else if (!found || !S_ISREG(st.st_mode))
            given.Missing.push_back(p);
        else if (EndsWithNoCase(p, ".zlb") || EndsWithNoCase(p, ".zdb") || StartsWithSqliteHeader(p))
            given.Libraries.push_back(p);
        else if (PlaylistKindOfName(p) != TPlaylistKind::None)
            given.Playlists.push_back(p);
        else
            given.Songs.push_back(p);
        if (checked)
            ++*checked;
    }
    return given;
}

std::string GivenFilePath(const std::string& word, const std::string& workingFolder)
{
    const std::optional<std::string> address = LocalFileAddressPath(word);
    const std::string name = address ? *address : word;
    const std::string full = !name.empty() && name[0] == '/' ? name : workingFolder + "/" + name;
    // The parts are views into full, which must stay unchanged until path is built. With working
    // folder /home/u, the name ../a//b.mp3 gives /home/u/../a//b.mp3; ".." drops u, the empty part
    // is skipped, and /home/a/b.mp3 remains. Symbolic links are not resolved, and ".." at the root
    // is ignored.
    std::vector<std::string_view> parts;
    const std::string_view all(full);
    for (size_t pos = 0; pos <= all.size();) {
        size_t end = all.find('/', pos);
        if (end == std::string_view::npos)
            end = all.size();
        const std::string_view part = all.substr(pos, end - pos);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        pos = end + 1;
    }
    std::string path;
    for (std::string_view part : parts)
        path.append("/").append(part);
    return path.empty() ? "/" : path;
}

std::string FileListText(const std::string& heading, const std::vector<std::string>& names)
{
    std::string text = heading;
    const size_t listed = std::min(names.size(), ListedNamesMax);
    for (size_t i = 0; i < listed; ++i)
        text += "\n" + names[i];
    // With 12 names, ten are listed and this line counts the other 2.
    if (names.size() > listed)
        text += "\n" + FillIn(Tr("Zarlo", "and %1 more."), {std::to_string(names.size() - listed)});
    return text;
}

} // namespace zarlo
