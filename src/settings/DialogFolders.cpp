/*
 * Chooses a starting folder for each of the three file dialogs. A remembered folder is kept where
 * it is still of use; otherwise UserMusicFolder tries the environment, the user's folder list and
 * the home folder in that order. The first two count only if they name an existing folder.
 */
#include "settings/DialogFolders.h"

#include "common/FileError.h"
#include "common/FileReader.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace zarlo {

namespace {

bool IsFolder(const std::string& path)
{
    struct stat st {};
    // stat follows symbolic links, so a link to a folder counts as one.
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string WithSlash(std::string folder)
{
    // An empty path stays empty; a slash added to it would turn "unknown" into the root folder.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    return home != nullptr && home[0] == '/' ? std::string(home) : std::string();
}

// The value of XDG_MUSIC_DIR="..." in the user's folder list, with $HOME
// expanded at its start, as the list writes it; "" when not there.
std::string MusicFolderFromList(const std::string& home)
{
    const std::string config = UserConfigFolder();
    if (config.empty() || !FileExists(config + "user-dirs.dirs"))
        return {};
    std::string text;
    try {
        text = ReadWholeFile(config + "user-dirs.dirs");
    } catch (const TFileError&) {
        return {}; // an unreadable list is no list: the home folder serves
    }
    const std::string key = "XDG_MUSIC_DIR=\"";
    size_t pos = 0;
    while ((pos = text.find(key, pos)) != std::string::npos) {
        const bool lineStart = pos == 0 || text[pos - 1] == '\n';
        const size_t begin = pos + key.size();
        const size_t end = text.find('"', begin);
        // Moved on before the tests, so that continue cannot find the same match again. A key not
        // at the start of its line, such as one behind a '#', is passed over.
        pos = begin;
        if (!lineStart || end == std::string::npos)
            continue;
        std::string value = text.substr(begin, end - begin);
        // With HOME "/home/u/", the value "$HOME/Music" loses its first 5 characters and becomes
        // "/home/u" + "/Music", without a doubled slash.
        if (value.rfind("$HOME", 0) == 0) {
            std::string base = home;
            while (base.size() > 1 && base.back() == '/')
                base.pop_back();
            value = base + value.substr(5);
        }
        return value;
    }
    return {};
}

} // namespace

std::string UserMusicFolder()
{
    const std::string home = HomeFolder();
    if (const char* env = std::getenv("XDG_MUSIC_DIR"); env != nullptr && env[0] == '/' && IsFolder(env))
        return WithSlash(env);
    if (const std::string listed = MusicFolderFromList(home); listed.size() > 1 && listed[0] == '/' && IsFolder(listed))
        return WithSlash(listed);
    return WithSlash(home);
}

std::string DialogStartFolder(const std::string& remembered, const std::string& appFolder)
{
    // Both sides get their slash first, so "/opt/zarlo" and "/opt/zarlo/" compare equal. Write
    // access is asked about only when they match.
    if (!remembered.empty() &&
        (WithSlash(remembered) != WithSlash(appFolder) || ::access(appFolder.c_str(), W_OK) == 0))
        return remembered;
    return UserMusicFolder();
}

void SettleDialogFolders(TSettings& s, const std::string& appFolder)
{
    for (std::string* folder : {&s.SongDialogFolder, &s.LibraryDialogFolder, &s.ListDialogFolder})
        *folder = DialogStartFolder(*folder, appFolder);
}

} // namespace zarlo
