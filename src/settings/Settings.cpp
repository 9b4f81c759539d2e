// Loading and storing the twenty-two settings of the settings file.
#include "settings/Settings.h"

#include "common/AtomicFile.h"
#include "common/FileError.h"
#include "common/FileReader.h"
#include "common/Paths.h"
#include "common/Text.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <new>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <variant>

namespace zarlo {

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
    s.SongDialogFolder = s.LibraryDialogFolder = s.ListDialogFolder = appFolder;
    return s;
}

namespace {

// A number; a stored one is limited to Min..Max.
struct TNumber {
    int TSettings::*Member;
    int Min = std::numeric_limits<int>::min(), Max = std::numeric_limits<int>::max();
};

// A choice among 1..Count; 0 means none chosen.
struct TChoice {
    int TSettings::*Member;
    int Count;
};

// A flag that keeps its value when the key is absent or empty: a key added
// later must not switch its feature off in files written before it existed.
struct TKeptFlag {
    bool TSettings::*Member;
};

// A text that keeps its value when the key is absent or empty (a default
// that files written before the key existed must not blank).
struct TKeptText {
    std::string TSettings::*Member;
};

using TMember = std::variant<std::string TSettings::*, bool TSettings::*, TNumber, TChoice, TKeptFlag, TKeptText>;

// The twenty-two keys in the order they are written and read, each with the
// value it stands for.
struct TField {
    const char* Key;
    TMember Member;
};

const TField Fields[] = {
    {"MP3LASTDIR", &TSettings::SongDialogFolder},
    {"S/LLASTDIR", &TSettings::LibraryDialogFolder},
    {"PLSLASTDIR", &TSettings::ListDialogFolder},
    {"DEFAULTPLAYER", &TSettings::UseDesktopPlayer},
    {"ABSPATH", &TSettings::AbsPath},
    {"AUTOLOAD", &TSettings::ReopenLastLibrary},
    {"AUTOCLOSE", &TSettings::CloseAfterHandOff},
    {"APPATH", &TSettings::OtherPlayerPath},
    {"APLINE", &TSettings::OtherPlayerArguments},
    {"LASTLIB", &TSettings::LastLibrary},
    {"ALTDRIVE", &TSettings::AltDrive},
    {"LASTX", TNumber{&TSettings::WindowLeft}},
    {"LASTY", TNumber{&TSettings::WindowTop}},
    {"OWNER", &TSettings::UseInternalPlayer},
    {"VOLUME", TNumber{&TSettings::Volume, 0, 65535}}, // the volume slider's range
    {"SAVETYPE", TChoice{&TSettings::ExportFormat, 2}},
    {"SAVEGRID", TChoice{&TSettings::ExportSongs, 3}},
    {"SAVENAME", &TSettings::ExportFileName},
    {"ID3V2", TKeptFlag{&TSettings::ID3v2}},
    {"TAGCHARSET", &TSettings::TagCharset},
    {"LIBCHARSET", TKeptText{&TSettings::LibCharset}},
    {"ARRANGE", &TSettings::Arrange},
};
static_assert(std::size(Fields) == 22);

template <class... F>
struct TOverload : F... {
    using F::operator()...;
};
// clang 14 deduces no template arguments for aggregates by itself.
template <class... F>
TOverload(F...) -> TOverload<F...>;

// A stored number that is no decimal integer leaves the value as it was, so
// one damaged line never turns into a default that the next shutdown stores.
void ReadNumber(const std::string& v, const TNumber& f, TSettings& s)
{
    int n;
    if (TryStrToInt(v, n))
        s.*f.Member = n;
    s.*f.Member = std::clamp(s.*f.Member, f.Min, f.Max);
}

// "1" or an empty value is choice 1, "2" .. "<count>" their number, anything
// else no choice (0).
int ReadChoice(const std::string& v, int count)
{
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
    for (const auto& field : Fields) {
        const std::string v = IniKeyValue(text, field.Key);
        std::visit(TOverload{
                       [&](std::string TSettings::*m) { s.*m = v; },
                       [&](bool TSettings::*m) { s.*m = TextToBool(v); },
                       [&](const TNumber& f) { ReadNumber(v, f, s); },
                       [&](const TChoice& f) { s.*f.Member = ReadChoice(v, f.Count); },
                       [&](const TKeptFlag& f) {
                           if (!v.empty())
                               s.*f.Member = TextToBool(v);
                       },
                       [&](const TKeptText& f) {
                           if (!v.empty())
                               s.*f.Member = v;
                       },
                   },
                   field.Member);
    }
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
    std::vector<std::string> lines;
    lines.reserve(std::size(Fields));
    for (const auto& field : Fields) {
        // A choice with none chosen (or out of range) is stored as choice 1.
        std::string value = std::visit(TOverload{
                                           [&](std::string TSettings::*m) { return LineValue(s.*m); },
                                           [&](bool TSettings::*m) { return BoolToText(s.*m); },
                                           [&](const TNumber& f) { return std::to_string(s.*f.Member); },
                                           [&](const TChoice& f) {
                                               const int v = s.*f.Member;
                                               return std::to_string(v >= 1 && v <= f.Count ? v : 1);
                                           },
                                           [&](const TKeptFlag& f) { return BoolToText(s.*f.Member); },
                                           [&](const TKeptText& f) { return LineValue(s.*f.Member); },
                                       },
                                       field.Member);
        lines.push_back(std::string(field.Key) + "=" + value);
    }
    return lines;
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
