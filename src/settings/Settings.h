// The program's settings and the settings file "zarlo.ini" in the program's
// folder: read once at start-up, written anew once at shutdown.
#pragma once

#include "cIni.h"

#include <string>
#include <vector>

namespace zarlo {

// The eighteen stored values, named by their key in the file.
struct TSettings {
    std::string Mp3LastDir, SLLastDir,
        PlsLastDir; // MP3LASTDIR, S/LLASTDIR, PLSLASTDIR: dialog start folders, trailing '/'
    bool DefaultPlayer = true, AbsPath = true, AutoLoad = true, AutoClose = false;
    std::string ApPath, ApLine, LastLib, AltDrive;
    int LastX = 145, LastY = 97; // window's left and top edge, screen pixels
    bool Owner = true;
    int Volume = 65535; // 0..65535
    int SaveType = 1;   // 1 playlist, 2 HTML, 0 none chosen
    int SaveGrid = 1;   // 1 all, 2 selected, 3 queue, 0 none chosen
    std::string SaveName;
};

// AppFolder(0) + "zarlo.ini".
std::string SettingsFileName();

// The values without a settings file: the three dialog folders are
// appFolder, the rest as TSettings' member defaults.
TSettings DefaultSettings(const std::string& appFolder);

// Reads the stored values over s (s normally holds DefaultSettings).
// Returns false, s untouched, when the file does not exist. Throws TFileError
// when it exists but cannot be read (s untouched; a caller should then not
// overwrite the file at shutdown).
// A missing key gives empty text, false, or choice 1 for SAVETYPE and
// SAVEGRID. LASTX, LASTY or VOLUME that is no decimal integer (or is absent)
// keeps the value s held; VOLUME is limited to 0..65535. SAVETYPE "1" or ""
// gives 1, "2" gives 2, anything else 0; SAVEGRID likewise with "1".."3".
// Does not load the last library.
bool LoadSettings(const std::string& fileName, TSettings& s);

// The same over the file's text in memory.
void ApplySettingsText(std::string_view text, TSettings& s);

// The eighteen "KEY=value" lines, in order. A text value that holds CR or LF
// cannot be stored in a line and is written empty. SAVETYPE or SAVEGRID with
// no choice (0, or out of range) is written as "1".
std::vector<std::string> SettingsLines(const TSettings& s);

// Writes "[ZARLO]" and the eighteen lines, CR LF line ends, replacing the
// old file in one step (temporary file beside it, renamed over it). Throws
// TFileError; the old file stays whole on failure.
void StoreSettings(const std::string& fileName, const TSettings& s);

} // namespace zarlo
