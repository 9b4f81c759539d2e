// Reading one key from, and appending a section to, a settings-style file.
#include "cIni.h"

#include "FileIO.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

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

std::string ReadIniKey(const std::string& fileName, const std::string& key)
{
    TFileReader file;
    if (!file.OpenExisting(fileName))
        return std::string();
    return IniKeyValue(file.ReadAll(), key);
}

namespace {

void WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            TFileError::Raise(errno);
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

// The last byte of a file, or -1 when it is empty or cannot be read.
int LastByte(const std::string& fileName)
{
    TFileReader file;
    unsigned char c;
    try {
        if (file.Open(fileName) == 0 && file.Size() > 0 && file.ReadAt(file.Size() - 1, &c, 1) == 1)
            return c;
    } catch (const TFileError&) {
    }
    return -1;
}

} // namespace

void AppendIniSection(const std::string& fileName, const std::string& section, const std::vector<std::string>& lines)
{
    const bool exists = FileExists(fileName);
    int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0)
        TFileError::Raise(errno);
    std::string out;
    if (exists) {
        // Finish a last line that has no line end, so the blank separator
        // line does not run into that line's value.
        int last = LastByte(fileName);
        if (last >= 0 && last != '\n' && last != '\r')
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
    try {
        WriteAll(fd, out);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::close(fd) != 0)
        TFileError::Raise(errno);
}

} // namespace zarlo
