// Loading and storing the eighteen settings of the settings file.
#include "Settings.h"

#include "FileIO.h"
#include "cStd.h"

#include <algorithm>
#include <new>
#include <utility>

namespace zarlo {

const char* const SettingsKeys[18] = {
    "MP3LASTDIR", "S/LLASTDIR", "PLSLASTDIR", "DEFAULTPLAYER", "ABSPATH",  "AUTOLOAD",
    "AUTOCLOSE",  "APPATH",     "APLINE",     "LASTLIB",       "ALTDRIVE", "LASTX",
    "LASTY",      "OWNER",      "VOLUME",     "SAVETYPE",      "SAVEGRID", "SAVENAME",
};

std::string SettingsFileName() { return AppFolder(0) + "zarlo.ini"; }

TSettings DefaultSettings(const std::string& appFolder)
{
    TSettings s;
    s.Mp3LastDir = s.SLLastDir = s.PlsLastDir = appFolder;
    return s;
}

namespace {

// A stored number that is no decimal integer leaves the value as it was, so
// one damaged line never turns into a default that the next shutdown stores.
void ReadInt(std::string_view text, const char* key, int& value)
{
    int n;
    if (TryStrToInt(IniKeyValue(text, key), n))
        value = n;
}

// "1" or an empty value is choice 1, "2" .. "<count>" their number, anything
// else no choice (0).
int ReadChoice(std::string_view text, const char* key, int count)
{
    std::string v = IniKeyValue(text, key);
    if (v.empty())
        return 1;
    for (int i = 1; i <= count; ++i)
        if (v == std::to_string(i))
            return i;
    return 0;
}

// A value is one line: a text holding a line break would split it and could
// plant a key of its own ahead of the real one, so it is stored empty.
std::string LineValue(const std::string& text)
{
    return text.find_first_of("\r\n") == std::string::npos ? text : std::string();
}

} // namespace

void ApplySettingsText(std::string_view text, TSettings& s)
{
    s.Mp3LastDir = IniKeyValue(text, "MP3LASTDIR");
    s.SLLastDir = IniKeyValue(text, "S/LLASTDIR");
    s.PlsLastDir = IniKeyValue(text, "PLSLASTDIR");
    s.DefaultPlayer = TextToBool(IniKeyValue(text, "DEFAULTPLAYER"));
    s.AbsPath = TextToBool(IniKeyValue(text, "ABSPATH"));
    s.AutoLoad = TextToBool(IniKeyValue(text, "AUTOLOAD"));
    s.AutoClose = TextToBool(IniKeyValue(text, "AUTOCLOSE"));
    s.ApPath = IniKeyValue(text, "APPATH");
    s.ApLine = IniKeyValue(text, "APLINE");
    s.LastLib = IniKeyValue(text, "LASTLIB");
    s.AltDrive = IniKeyValue(text, "ALTDRIVE");
    ReadInt(text, "LASTX", s.LastX);
    ReadInt(text, "LASTY", s.LastY);
    s.Owner = TextToBool(IniKeyValue(text, "OWNER"));
    ReadInt(text, "VOLUME", s.Volume);
    s.Volume = std::clamp(s.Volume, 0, 65535); // the volume slider's range
    s.SaveType = ReadChoice(text, "SAVETYPE", 2);
    s.SaveGrid = ReadChoice(text, "SAVEGRID", 3);
    s.SaveName = IniKeyValue(text, "SAVENAME");
}

bool LoadSettings(const std::string& fileName, TSettings& s)
{
    TFileReader file;
    if (!file.OpenExisting(fileName))
        return false;
    // One read; the values go into a copy that replaces s only when all are
    // in, so a file that cannot be read or does not fit in memory throws
    // with s untouched.
    TSettings loaded = s;
    try {
        ApplySettingsText(file.ReadAll(), loaded);
    } catch (const std::bad_alloc&) {
        RaiseNoMemory(fileName);
    }
    s = std::move(loaded);
    return true;
}

std::vector<std::string> SettingsLines(const TSettings& s)
{
    auto text = [](const char* key, const std::string& value) { return std::string(key) + "=" + LineValue(value); };
    auto flag = [](const char* key, bool value) { return std::string(key) + "=" + BoolToText(value); };
    auto number = [](const char* key, int value) { return std::string(key) + "=" + std::to_string(value); };
    return {
        text("MP3LASTDIR", s.Mp3LastDir),
        text("S/LLASTDIR", s.SLLastDir),
        text("PLSLASTDIR", s.PlsLastDir),
        flag("DEFAULTPLAYER", s.DefaultPlayer),
        flag("ABSPATH", s.AbsPath),
        flag("AUTOLOAD", s.AutoLoad),
        flag("AUTOCLOSE", s.AutoClose),
        text("APPATH", s.ApPath),
        text("APLINE", s.ApLine),
        text("LASTLIB", s.LastLib),
        text("ALTDRIVE", s.AltDrive),
        number("LASTX", s.LastX),
        number("LASTY", s.LastY),
        flag("OWNER", s.Owner),
        number("VOLUME", s.Volume),
        number("SAVETYPE", s.SaveType == 2 ? 2 : 1),
        number("SAVEGRID", s.SaveGrid == 2 || s.SaveGrid == 3 ? s.SaveGrid : 1),
        text("SAVENAME", s.SaveName),
    };
}

void StoreSettings(const std::string& fileName, const TSettings& s)
{
    std::string bytes = "[ZARLO]\r\n";
    for (const auto& line : SettingsLines(s)) {
        bytes += line;
        bytes += "\r\n";
    }
    WriteFileAtomic(fileName, bytes);
}

} // namespace zarlo
