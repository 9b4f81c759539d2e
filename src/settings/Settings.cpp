// Loading and storing the twenty-eight settings of the settings file.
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

// One of a few words, stored as its index; a word not among them cannot be
// read.
struct TWordChoice {
    int TSettings::*Member;
    const char* const* Words;
    int Count;
};

const char* const ReplayGainWords[] = {"Off", "Track", "Album"};

using TMember =
    std::variant<std::string TSettings::*, bool TSettings::*, TNumber, TChoice, TKeptFlag, TKeptText, TWordChoice>;

// The twenty-eight keys in the order they are written and read, each with the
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
    {"SAVETYPE", TChoice{&TSettings::ExportFormat, 4}},
    {"SAVEGRID", TChoice{&TSettings::ExportSongs, 3}},
    {"SAVENAME", &TSettings::ExportFileName},
    {"ID3V2", TKeptFlag{&TSettings::ID3v2}},
    {"TAGCHARSET", &TSettings::TagCharset},
    {"LIBCHARSET", TKeptText{&TSettings::LibCharset}},
    {"ARRANGE", &TSettings::Arrange},
    {"REPLAYGAIN", TWordChoice{&TSettings::ReplayGain, ReplayGainWords, 3}},
    {"WRITETAGS", &TSettings::WriteTags},
    {"SAVERELATIVE", &TSettings::ExportRelativePaths},
    {"RESUME", TKeptFlag{&TSettings::Resume}},
    {"LASTSONG", &TSettings::ResumeSong},
    {"LASTPOS", TNumber{&TSettings::ResumePosition, 0}},
};
static_assert(std::size(Fields) == 28);

bool IsKnownKey(std::string_view key)
{
    return std::any_of(std::begin(Fields), std::end(Fields), [&](const TField& f) { return key == f.Key; });
}

template <class... F>
struct TOverload : F... {
    using F::operator()...;
};
// clang 14 deduces no template arguments for aggregates by itself.
template <class... F>
TOverload(F...) -> TOverload<F...>;

// A stored number that is no decimal integer, or lies outside its range,
// cannot be read: the value stays as it was.
bool ReadNumber(const std::string& v, const TNumber& f, TSettings& s)
{
    int n;
    if (!TryStrToInt(v, n) || n < f.Min || n > f.Max)
        return false;
    s.*f.Member = n;
    return true;
}

// "1" or an empty value is choice 1, "2" .. "<count>" their number; anything
// else cannot be read and leaves the choice as it was.
bool ReadChoice(const std::string& v, int count, int& choice)
{
    for (int i = 1; i <= count; ++i)
        if (v == std::to_string(i) || (i == 1 && v.empty())) {
            choice = i;
            return true;
        }
    return false;
}

bool ReadWord(const std::string& v, const TWordChoice& f, TSettings& s)
{
    for (int i = 0; i < f.Count; ++i)
        if (v == f.Words[i]) {
            s.*f.Member = i;
            return true;
        }
    return false;
}

// "True" or "False"; anything else cannot be read.
bool ReadFlag(const std::string& v, bool& flag)
{
    if (v != "True" && v != "False")
        return false;
    flag = v == "True";
    return true;
}

// Bytes no settings text holds: the C0 controls but tab, and DEL. Line
// breaks never reach a value.
bool HoldsControlBytes(std::string_view v)
{
    return std::any_of(v.begin(), v.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return (b < 0x20 && b != '\t' && b != '\r' && b != '\n') || b == 0x7F;
    });
}

bool ReadText(const std::string& v, std::string& text)
{
    if (HoldsControlBytes(v))
        return false;
    text = v;
    return true;
}

// Whether a line begins with key and its '=' (IniKeyValue's rule, for the
// presence test).
bool HasKeyLine(std::string_view text, std::string_view key)
{
    for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        if (end - pos > key.size() && text.substr(pos, key.size()) == key)
            return true;
        pos = text.find_first_not_of("\r\n", end);
        if (pos == std::string_view::npos)
            break;
    }
    return false;
}

bool IsKnownKey(std::string_view key);

// The lines "KEY=value" whose key (capitals, digits, '_', '/', '.', '-')
// this version does not know, first occurrence of each, without control
// bytes.
std::vector<std::string> UnknownKeyLines(std::string_view text)
{
    std::vector<std::string> lines, seen;
    for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        const size_t eq = line.find('=');
        const std::string_view key = line.substr(0, eq == std::string_view::npos ? 0 : eq);
        const bool wellFormed = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '/' || c == '.' || c == '-';
        });
        if (wellFormed && !IsKnownKey(key) && !HoldsControlBytes(line) &&
            std::find(seen.begin(), seen.end(), key) == seen.end()) {
            seen.emplace_back(key);
            lines.emplace_back(line);
        }
        pos = text.find_first_not_of("\r\n", end);
        if (pos == std::string_view::npos)
            break;
    }
    return lines;
}

// A value is one line: a text holding a line break would split it and could
// plant a key of its own ahead of the real one, so it is stored empty.
std::string LineValue(const std::string& text)
{
    return text.find_first_of("\r\n") == std::string::npos ? text : std::string();
}

} // namespace

std::vector<std::string> ApplySettingsText(std::string_view text, TSettings& s)
{
    // A write cut short leaves its last line without a line end: that line's
    // value may be cut as well, so it is not read.
    const bool cut = text.empty() || (text.back() != '\n' && text.back() != '\r');
    if (cut) {
        const size_t lastBreak = text.find_last_of("\r\n");
        text = text.substr(0, lastBreak == std::string_view::npos ? 0 : lastBreak + 1);
    }
    const bool headed = text.substr(0, 7) == "[ZARLO]";
    const bool damaged = cut || !headed;
    std::vector<std::string> reset;
    for (const auto& field : Fields) {
        if (!HasKeyLine(text, field.Key)) {
            if (damaged)
                reset.emplace_back(field.Key);
            continue;
        }
        const std::string v = IniKeyValue(text, field.Key);
        const bool read = std::visit(TOverload{
                                         [&](std::string TSettings::*m) { return ReadText(v, s.*m); },
                                         [&](bool TSettings::*m) { return ReadFlag(v, s.*m); },
                                         [&](const TNumber& f) { return ReadNumber(v, f, s); },
                                         [&](const TChoice& f) { return ReadChoice(v, f.Count, s.*f.Member); },
                                         [&](const TKeptFlag& f) { return v.empty() || ReadFlag(v, s.*f.Member); },
                                         [&](const TKeptText& f) { return v.empty() || ReadText(v, s.*f.Member); },
                                         [&](const TWordChoice& f) { return ReadWord(v, f, s); },
                                     },
                                     field.Member);
        if (!read)
            reset.emplace_back(field.Key);
    }
    // Without its section line the text may be anything: nothing of it is
    // kept as a newer version's key.
    s.NewerKeys = headed ? UnknownKeyLines(text) : std::vector<std::string>();
    return reset;
}

bool LoadSettings(const std::string& fileName, TSettings& s, std::vector<std::string>* resetKeys)
{
    TFileReader file;
    if (!file.OpenExisting(fileName))
        return false;
    // One read; the values go into a copy that replaces s only when all are
    // in, so a file that cannot be read or does not fit in memory throws
    // with s untouched.
    TSettings loaded = s;
    std::vector<std::string> reset;
    try {
        reset = ApplySettingsText(file.ReadAll(), loaded);
    } catch (const std::bad_alloc&) {
        RaiseNoMemory(fileName);
    }
    s = std::move(loaded);
    if (resetKeys)
        *resetKeys = std::move(reset);
    return true;
}

std::vector<std::string> SettingsLines(const TSettings& s)
{
    std::vector<std::string> lines;
    lines.reserve(std::size(Fields) + s.NewerKeys.size());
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
                                           [&](const TWordChoice& f) {
                                               // Out of range: the first word.
                                               const int v = s.*f.Member;
                                               return std::string(f.Words[v >= 0 && v < f.Count ? v : 0]);
                                           },
                                       },
                                       field.Member);
        lines.push_back(std::string(field.Key) + "=" + value);
    }
    for (const std::string& line : s.NewerKeys)
        lines.push_back(line);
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
