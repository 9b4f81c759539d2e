// Reading one key from, and appending a section to, a settings-style file.
#include "settings/IniFile.h"

#include "common/AtomicFile.h"
#include "common/FileReader.h"

namespace zarlo {

std::string IniKeyValue(std::string_view text, std::string_view key)
{
    size_t pos = 0;
    while (pos < text.size()) {
        // A line ends at CR LF, LF or a lone CR; the break is not part of it.
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (line.substr(0, key.size()) == key) {
            // Drop the key and the one character behind it, whatever it is.
            size_t drop = key.size() + 1;
            return drop >= line.size() ? std::string() : std::string(line.substr(drop));
        }
        pos = end;
        if (pos < text.size() && text[pos] == '\r')
            ++pos;
        if (pos < text.size() && text[pos] == '\n')
            ++pos;
    }
    return std::string();
}

void AppendIniSection(const std::string& fileName, const std::string& section, const std::vector<std::string>& lines)
{
    // The old content and the new section go to disk as one new file, so a
    // failure midway leaves the old file as it was.
    std::string out;
    if (FileExists(fileName)) {
        out = ReadWholeFile(fileName);
        // Finish a last line that has no line end, so the blank separator
        // line does not run into that line's value.
        if (!out.empty() && out.back() != '\n' && out.back() != '\r')
            out += "\r\n";
        out += " \r\n";
    }
    out += '[';
    out += section;
    out += "]\r\n";
    for (const auto& line : lines) {
        out += line;
        out += "\r\n";
    }
    WriteFileAtomic(fileName, out);
}

} // namespace zarlo
