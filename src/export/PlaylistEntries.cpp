/*
 * Reads the songs of a playlist file as paths, with a display name for each if the caller wants
 * them. ReadListSongs chooses the format by the file name: PLS and unknown endings go to
 * PlaylistSongPaths, while M3U and XSPF texts are first split into raw entries, which
 * ListEntryPath then turns into paths one by one. An entry that gives no path is dropped together
 * with its name. XSPF is read by searching for tags as plain text, not by a full XML parser.
 */
#include "export/PlaylistEntries.h"

#include "common/Charset.h"
#include "common/FileReader.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "export/PlaylistReader.h"
#include "library/SongLocation.h"

#include <algorithm>

namespace zarlo {

namespace {

bool EndsWithNoCase(std::string_view name, std::string_view ending)
{
    return name.size() >= ending.size() && SameTextIgnoreCase(name.substr(name.size() - ending.size()), ending);
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "scheme:" at the start of an address (RFC 3986: a letter, then letters,
// digits, '+', '-', '.'); one letter alone is a drive.
bool HasScheme(std::string_view entry)
{
    // The first colon decides: at index 1 it follows a drive letter, as in "C:\a.mp3", so a scheme
    // needs at least two characters before it.
    const size_t colon = entry.find(':');
    if (colon == std::string_view::npos || colon < 2 || !IsAsciiLetter(entry[0]))
        return false;
    return std::all_of(entry.begin(), entry.begin() + static_cast<ptrdiff_t>(colon), [](char c) {
        return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    });
}

std::string_view Trimmed(std::string_view text, const char* blanks = " \t")
{
    // The result is a view into text and must not outlive the bytes behind it.
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

std::string Utf8Of(unsigned long code)
{
    // The lead byte marks the length and each further byte carries six bits: 0xE9 gives 0xC0 | 3 =
    // 0xC3, then 0x80 | 0x29 = 0xA9. The caller must rule out surrogates and codes above 0x10FFFF,
    // as XmlReference does.
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

// The bytes a character reference or entity at text[at] ('&') stands for,
// and the length of the reference; nothing for one that is not known.
std::optional<std::pair<std::string, size_t>> XmlReference(std::string_view text, size_t at)
{
    const size_t semi = text.find(';', at);
    // Keeps a lone '&' from being paired with a ';' far behind it. The limit leaves room for
    // "&#x10FFFF;", whose ';' is 9 places after the '&'.
    if (semi == std::string_view::npos || semi - at > 12)
        return std::nullopt;
    const std::string_view name = text.substr(at + 1, semi - at - 1);
    const size_t length = semi - at + 1;
    static constexpr std::pair<std::string_view, char> Named[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& [n, c] : Named)
        if (name == n)
            return std::pair{std::string(1, c), length};
    if (name.size() < 2 || name[0] != '#')
        return std::nullopt;
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty())
        return std::nullopt;
    unsigned long code = 0;
    for (char c : digits) {
        const int v = c >= '0' && c <= '9'          ? c - '0'
                      : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                    : -1;
        if (v < 0)
            return std::nullopt;
        code = code * (hex ? 16 : 10) + static_cast<unsigned long>(v);
        // Tested after every digit, so code is at most 0x10FFFF before the next multiplication and
        // cannot overflow, however many digits follow.
        if (code > 0x10FFFF)
            return std::nullopt;
    }
    // Zero and the surrogates are not XML characters; XmlText then leaves the reference in the
    // text as written.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    return std::pair{Utf8Of(code), length};
}

// Character data of an XML element: references decoded, CDATA sections
// taken as they stand, surrounding blanks taken off.
std::string XmlText(std::string_view raw)
{
    std::string out;
    // Each step moves i past all it has consumed, so decoded text is not decoded again: "&amp;lt;"
    // gives "&lt;", not "<".
    for (size_t i = 0; i < raw.size();) {
        if (raw.substr(i, 9) == "<![CDATA[") {
            const size_t end = raw.find("]]>", i + 9);
            // A section that is never closed runs to the end of the data.
            const size_t stop = end == std::string_view::npos ? raw.size() : end;
            out.append(raw.substr(i + 9, stop - i - 9));
            i = end == std::string_view::npos ? raw.size() : end + 3;
        } else if (raw[i] == '&') {
            if (auto ref = XmlReference(raw, i)) {
                out += ref->first;
                i += ref->second;
            } else {
                out += raw[i++];
            }
        } else {
            out += raw[i++];
        }
    }
    // Trimming comes after decoding, so outer blanks that came from a reference or a CDATA section
    // are removed too.
    return std::string(Trimmed(out, " \t\r\n"));
}

// The place just past the start tag <name> or <name ...> at or after from
// (not <nameMore>), npos for none. A tag ending "/>" is empty: its end is
// given, and empty set.
size_t FindStartTag(std::string_view text, std::string_view name, size_t from, bool& empty)
{
    for (size_t at = text.find('<', from); at != std::string_view::npos; at = text.find('<', at + 1)) {
        if (text.substr(at + 1, name.size()) != name)
            continue;
        const size_t after = at + 1 + name.size();
        if (after < text.size() && text[after] != '>' && text[after] != '/' && text[after] != ' ' &&
            text[after] != '\t' && text[after] != '\r' && text[after] != '\n')
            continue;
        const size_t close = text.find('>', after);
        // With no '>' from here on, no later tag can be complete either, so the search ends.
        if (close == std::string_view::npos)
            return std::string_view::npos;
        // close lies behind the '<' and the name, so close - 1 is in range. empty is written only
        // when a tag is found.
        empty = text[close - 1] == '/';
        return close + 1;
    }
    return std::string_view::npos;
}

// The text of the first element name of a track, "" for none.
std::string XspfElementText(std::string_view track, std::string_view name)
{
    bool empty = false;
    const size_t at = FindStartTag(track, name, 0, empty);
    if (at == std::string_view::npos || empty)
        return {};
    // Without an end tag the element runs to the end of the track.
    const size_t stop = track.find("</" + std::string(name) + ">", at);
    return XmlText(track.substr(at, (stop == std::string_view::npos ? track.size() : stop) - at));
}

// "<creator> - <title>" of a track, or its title alone.
std::string XspfTrackName(std::string_view track)
{
    const std::string title = XspfElementText(track, "title"), creator = XspfElementText(track, "creator");
    // A creator without a title gives an empty name, not the creator alone.
    return creator.empty() || title.empty() ? title : creator + " - " + title;
}

} // namespace

TPlaylistKind PlaylistKindOfName(std::string_view fileName) noexcept
{
    // Endings are compared with their dot, so ".m3u" does not match a name ending in ".m3u8" and
    // the order of the tests is free.
    if (EndsWithNoCase(fileName, ".pls"))
        return TPlaylistKind::Pls;
    if (EndsWithNoCase(fileName, ".m3u"))
        return TPlaylistKind::M3u;
    if (EndsWithNoCase(fileName, ".m3u8"))
        return TPlaylistKind::M3u8;
    if (EndsWithNoCase(fileName, ".xspf"))
        return TPlaylistKind::Xspf;
    return TPlaylistKind::None;
}

std::vector<std::string> M3uEntries(std::string_view text, bool eightBit, const std::string& charset,
                                    std::vector<std::string>* names)
{
    // Declared outside the conversion because text, and the line and name views cut from it, may
    // point into it until the entries are copied.
    std::string converted;
    // Text that is already valid UTF-8 is left alone whatever the charset says. An unusable
    // charset falls back to CP1252; if the conversion fails, the bytes are read as they are.
    if (eightBit && !IsValidUtf8(text))
        if (std::optional<std::string> utf8 = ConvertToUtf8(text, CanConvertFrom(charset) ? charset : "CP1252")) {
            converted = std::move(*utf8);
            text = converted;
        }
    // Left in place, the mark would hide the '#' of a first line such as "#EXTM3U", which would
    // then count as a song.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    std::vector<std::string> entries;
    std::string_view name;
    for (size_t pos = 0; pos < text.size();) {
        // CR and LF each end a line, so a CR LF pair yields an extra empty line, which is skipped
        // below.
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = Trimmed(text.substr(pos, end - pos));
        pos = end + 1;
        if (line.substr(0, 8) == "#EXTINF:") {
            const size_t comma = line.find(',');
            // "#EXTINF:245,Author - Title" gives "Author - Title"; only the first comma separates,
            // so later ones stay in the name.
            name = comma == std::string_view::npos ? std::string_view() : Trimmed(line.substr(comma + 1));
        } else if (!line.empty() && line[0] != '#') {
            entries.emplace_back(line);
            if (names)
                names->emplace_back(name);
            // A name serves only the next entry; without this, an entry lacking its own #EXTINF
            // line would take over the previous name.
            name = {};
        }
    }
    return entries;
}

std::vector<std::string> XspfLocations(std::string_view text, std::vector<std::string>* names)
{
    std::vector<std::string> locations;
    bool empty = false;
    for (size_t at = FindStartTag(text, "track", 0, empty); at != std::string_view::npos;
         at = FindStartTag(text, "track", at, empty)) {
        if (empty)
            continue;
        size_t end = text.find("</track>", at);
        if (end == std::string_view::npos)
            end = text.size();
        // The searches below stay within this view, so a track without a location cannot pick up
        // that of the next track.
        const std::string_view track = text.substr(at, end - at);
        bool none = false;
        const size_t loc = FindStartTag(track, "location", 0, none);
        if (loc != std::string_view::npos && !none) {
            const size_t stop = track.find("</location>", loc);
            std::string location =
                XmlText(track.substr(loc, (stop == std::string_view::npos ? track.size() : stop) - loc));
            if (!location.empty()) {
                locations.push_back(std::move(location));
                if (names)
                    names->push_back(XspfTrackName(track));
            }
        }
        // Going on at the end tag is enough: "</track>" has a '/' after its '<' and so is not
        // found as a start tag.
        at = end;
    }
    return locations;
}

std::optional<std::string> ListEntryPath(std::string_view entry, const std::string& listFolder,
                                         std::string_view altDrive, bool isAddress)
{
    std::string path;
    if (HasScheme(entry)) {
        std::optional<std::string> local = LocalFileAddressPath(entry);
        if (!local)
            return std::nullopt;
        path = std::move(*local);
        // file:///C:/Music/a.mp3, an address of a Windows drive.
        if (path.size() >= 3 && IsAsciiLetter(path[1]) && path[2] == ':')
            path.erase(0, 1);
    } else {
        // Only an address is percent-decoded; in a plain entry a '%' belongs to the file name.
        path = isAddress ? PercentDecoded(entry) : std::string(entry);
    }
    // Tested on the finished path, so a NUL byte that came out of decoding is caught too; C file
    // functions would take it as the end of the name.
    if (path.empty() || path.find('\0') != std::string::npos)
        return std::nullopt;
    // Must come before the steps below, which would put the list's folder in front of a drive
    // path.
    if (SplitSongVolume(path).WindowsForm)
        return ResolveOnVolume(path, false, altDrive);
    if (path[0] == '/')
        return path;
    // "Rock\a.mp3" becomes "Rock/a.mp3". Where a '/' is present, a backslash is kept as part of a
    // name, which Linux allows.
    if (path.find('\\') != std::string::npos && path.find('/') == std::string::npos)
        std::replace(path.begin(), path.end(), '\\', '/');
    // Nothing is put between the two, so listFolder has to end with its separator.
    return listFolder + path;
}

std::vector<std::string> ReadListSongs(const std::string& fileName, const TListReading& reading,
                                       std::vector<std::string>* names)
{
    const std::string text = ReadWholeFile(fileName);
    const std::string folder = ExtractFilePath(fileName);
    const TPlaylistKind kind = PlaylistKindOfName(fileName);
    if (kind == TPlaylistKind::None || kind == TPlaylistKind::Pls) {
        std::vector<std::string> paths = PlaylistSongPaths(text, folder, reading.AltDrive);
        // No names are read on this branch; one empty text per path keeps the two lists the same
        // length.
        if (names)
            names->assign(paths.size(), std::string());
        return paths;
    }
    const bool xspf = kind == TPlaylistKind::Xspf;
    std::vector<std::string> entryNames;
    const std::vector<std::string> entries =
        xspf ? XspfLocations(text, &entryNames)
             : M3uEntries(text, kind == TPlaylistKind::M3u, reading.Charset, &entryNames);
    std::vector<std::string> paths;
    paths.reserve(entries.size());
    // Both readers add one name per entry, so index i fits both lists; a name is passed on only
    // once its entry has given a path.
    for (size_t i = 0; i < entries.size(); ++i)
        if (std::optional<std::string> path = ListEntryPath(entries[i], folder, reading.AltDrive, xspf)) {
            paths.push_back(std::move(*path));
            if (names)
                names->push_back(std::move(entryNames[i]));
        }
    return paths;
}

} // namespace zarlo
