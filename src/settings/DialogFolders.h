// Where the file dialogs start when the remembered folder is of no use.
#pragma once

#include "settings/Settings.h"

#include <string>

namespace zarlo {

// The user's music folder with its trailing '/': XDG_MUSIC_DIR from the
// environment, else from the user's folder list ($XDG_CONFIG_HOME, else
// ~/.config, "user-dirs.dirs"), when it names an existing folder; else the
// home folder; "" when no home folder is known either.
std::string UserMusicFolder();

// Where a file dialog starts: remembered, unless it is empty or is appFolder
// while appFolder cannot be written (an installed program's own folder holds
// no music); then UserMusicFolder().
std::string DialogStartFolder(const std::string& remembered, const std::string& appFolder);

// The three dialog start folders of s, each made DialogStartFolder of itself.
void SettleDialogFolders(TSettings& s, const std::string& appFolder);

} // namespace zarlo
