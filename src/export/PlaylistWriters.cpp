/*
 * Builds the text of M3U8 and XSPF lists in memory; nothing is written to disk here. Both writers
 * run through ForEachListedSong, which resolves each exported row's path, drops the ones that
 * would break a line, makes the rest relative if asked, and passes the song to a callback that
 * appends to the output. The two formats therefore hold the same songs in the same order and
 * differ only in how they escape and lay out the texts.
 */
#include "export/PlaylistWriters.h"

#include "common/Charset.h"
#include "common/Paths.h"
#include "export/ExportSongs.h"

namespace zarlo {

namespace {

// One exported song: its path as written, and its texts and facts.
struct TListedSong {
    std::string Path;
    TCellText Title, Author;
    std::optional<TSong> Facts;
};

// Calls each(song) for every song of the source in row order whose path
// can stand on one line.
template <class TEach>
void ForEachListedSong(const TExportSource& source, const std::string& listFile, TListPaths paths, TEach each)
{
    const TTextTable& table = ExportTable(source);
    const std::string folder = ExtractFilePath(listFile);
    for (int r : ExportedRows(source)) {
        std::string path = source.Resolve(table.Cell(lcPath, r));
        if (path.find_first_of("\r\n") != std::string::npos)
            continue;
        // A listFile without a folder part gives nothing to be relative to, so the paths then stay
        // as resolved.
        if (paths == TListPaths::Relative && !folder.empty())
            path = RelativePath(path, folder);
        std::optional<TSong> facts = source.FactsOf(r);
        // The song exists only for the length of this call, so each must copy out what it needs.
        each(TListedSong{std::move(path), table.Cell(lcTitle, r), table.Cell(lcAuthor, r), std::move(facts)});
    }
}

void AppendOneLine(std::string& out, std::string_view text)
{
    for (char c : text)
        out += c == '\r' || c == '\n' ? ' ' : c;
}

// Text as XML character data: valid UTF-8 (else read as Latin-1), the
// five special characters as entities, control bytes XML cannot hold left
// out.
void AppendXmlText(std::string& out, std::string_view text)
{
    // Declared outside the block because text becomes a view of it and is read in the loop below.
    std::string latin;
    if (!IsValidUtf8(text)) {
        latin = Latin1ToUtf8(text);
        text = latin;
    }
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            // The cast matters: where char is signed, the bytes of a multi-byte UTF-8 character
            // are negative and would be dropped as control bytes.
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n')
                out += c;
        }
    }
}

void AppendElement(std::string& out, const char* name, std::string_view text)
{
    if (text.empty())
        return;
    out.append("      <").append(name).append(">");
    AppendXmlText(out, text);
    out.append("</").append(name).append(">\n");
}

} // namespace

std::string RelativePath(std::string_view file, std::string_view folder)
{
    while (!folder.empty() && folder.back() == '/')
        folder.remove_suffix(1);
    // The longest run of whole folders both start with.
    size_t common = 0;
    // For /music/rock/a.mp3 and folder /music/jazz, common moves to 1, then to 7, and the loop
    // ends at 'r' against 'j'. One folder is left to climb, which gives "../rock/a.mp3". Since
    // common moves only at a slash or the folder's end, /music/ja is not taken for a parent of
    // /music/jazz.
    for (size_t i = 0; i <= folder.size() && i < file.size(); ++i) {
        const bool end = i == folder.size() || folder[i] == '/';
        if (end && file[i] == '/')
            common = i + 1;
        if (i == folder.size() || folder[i] != file[i])
            break;
    }
    std::string out;
    for (size_t i = common; i < folder.size(); ++i)
        if (i == common || folder[i] == '/')
            out += "../";
    out.append(file.substr(common));
    return out;
}

std::string PercentEncodePath(std::string_view path)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    // '%' is not among these, so one in a file name is written "%25" and comes back unchanged when
    // decoded.
    static constexpr std::string_view Kept = "-._~/!$&'()*+,;=@";
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
            Kept.find(c) != std::string_view::npos) {
            out += c;
        } else {
            out += '%';
            out += Hex[b >> 4];
            out += Hex[b & 15];
        }
    }
    return out;
}

std::string M3u8Text(const TExportSource& source, const std::string& listFile, TListPaths paths)
{
    std::string out = "#EXTM3U\n";
    ForEachListedSong(source, listFile, paths, [&](const TListedSong& s) {
        const int64_t ms = s.Facts ? s.Facts->LengthMs : 0;
        out += "#EXTINF:";
        // Rounds to the nearest second: 2499 ms gives 2 and 2500 ms gives 3.
        out += ms > 0 ? std::to_string((ms + 500) / 1000) : std::string("-1");
        out += ',';
        if (!s.Author.empty()) {
            AppendOneLine(out, s.Author);
            out += " - ";
        }
        AppendOneLine(out, s.Title);
        out += '\n';
        out += s.Path;
        out += '\n';
    });
    return out;
}

std::string XspfText(const TExportSource& source, const std::string& listFile, TListPaths paths)
{
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\">\n  <trackList>\n";
    ForEachListedSong(source, listFile, paths, [&](const TListedSong& s) {
        out += "    <track>\n";
        const bool absolute = !s.Path.empty() && s.Path[0] == '/';
        AppendElement(out, "location", (absolute ? "file://" : "") + PercentEncodePath(s.Path));
        AppendElement(out, "title", s.Title);
        AppendElement(out, "creator", s.Author);
        if (s.Facts) {
            AppendElement(out, "album", s.Facts->Album);
            // Milliseconds go out unrounded, and an unknown length leaves the element out where
            // M3U8 writes -1.
            if (s.Facts->LengthMs > 0)
                AppendElement(out, "duration", std::to_string(s.Facts->LengthMs));
        }
        out += "    </track>\n";
    });
    out += "  </trackList>\n</playlist>\n";
    return out;
}

} // namespace zarlo
