// Loading and storing the eighteen settings of the settings file.
#include "Settings.h"

#include "FileIO.h"
#include "cStd.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zarlo {

const char* const SettingsKeys[18] = {
    "MP3LASTDIR", "S/LLASTDIR", "PLSLASTDIR", "DEFAULTPLAYER", "ABSPATH",  "AUTOLOAD",
    "AUTOCLOSE",  "APPATH",     "APLINE",     "LASTLIB",       "ALTDRIVE", "LASTX",
    "LASTY",      "OWNER",      "VOLUME",     "SAVETYPE",      "SAVEGRID", "SAVENAME",
};

std::string SettingsFileName() { return AppFolder(0) + "zarlo.ini"; }

namespace {

std::string WithSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

std::string UserConfigFolder()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the base
    // directory rules ask.
    if (xdg != nullptr && xdg[0] == '/')
        return WithSlash(xdg);
    std::string home;
    if (const char* h = std::getenv("HOME"); h != nullptr && h[0] == '/') {
        home = h;
    } else {
        passwd pw{};
        passwd* found = nullptr;
        char buf[4096];
        if (::getpwuid_r(::geteuid(), &pw, buf, sizeof buf, &found) == 0 && found != nullptr &&
            found->pw_dir != nullptr && found->pw_dir[0] == '/')
            home = found->pw_dir;
    }
    return home.empty() ? std::string() : WithSlash(home) + ".config/";
}

TSettingsPlace FindSettingsPlace(const std::string& appFolder)
{
    const std::string beside = appFolder + "zarlo.ini";
    // Writing replaces the file through a temporary file beside it, so the
    // folder, not the file, must be writable. access() also sees read-only
    // mounts.
    if (::access(appFolder.c_str(), W_OK) == 0)
        return {beside, beside};
    const std::string config = UserConfigFolder();
    if (config.empty())
        return {beside, beside};
    const std::string own = config + "zarlo/zarlo.ini";
    return {FileExists(own) || !FileExists(beside) ? own : beside, own};
}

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
    if (!FileExists(fileName))
        return false;
    // One read; a file that cannot be read throws before s changes.
    ApplySettingsText(ReadWholeFile(fileName), s);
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

namespace {

bool IsFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes the folder and any missing parents, mode 0700.
void MakeFolders(const std::string& folder)
{
    if (IsFolder(folder))
        return;
    for (size_t pos = folder.find('/', 1); pos != std::string::npos; pos = folder.find('/', pos + 1)) {
        const std::string part = folder.substr(0, pos);
        if (!IsFolder(part) && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            TFileError::Raise(errno);
    }
}

} // namespace

void StoreSettings(const std::string& fileName, const TSettings& s)
{
    if (const std::string folder = ExtractFilePath(fileName); !folder.empty())
        MakeFolders(folder);
    std::string bytes = "[ZARLO]\r\n";
    for (const auto& line : SettingsLines(s)) {
        bytes += line;
        bytes += "\r\n";
    }
    WriteFileAtomic(fileName, bytes);
}

} // namespace zarlo
