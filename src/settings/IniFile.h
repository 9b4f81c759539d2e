// The settings-file format: one "KEY=value" line per key, CR LF line ends,
// keys found wherever they stand in the file (section lines play no part in
// reading). Shared by the settings file and the playlist export.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zarlo {

// The value of the first line of the text that begins with key (case-
// sensitive prefix match): the line without its first key.size() + 1 bytes
// (the key and the one character behind it, whatever it is). Leading and
// trailing blanks stay part of the value; the line end (CR LF, LF or a lone
// CR) never does. Empty text when no line begins with the key.
std::string IniKeyValue(std::string_view text, std::string_view key);

// Writes "[" + section + "]" and then every line, each ending with CR LF.
// A missing file is created; an existing one keeps its content, followed by
// a line holding a single blank (and by a CR LF that ends its last line when
// it had none, so that line keeps its value). The whole new file replaces
// the old one in one step (WriteFileAtomic), so a failure leaves the old file
// whole. Lines are written as given: a caller must not pass a line that holds
// CR or LF. Throws TFileError with the system's text when the file cannot be
// read or written.
void AppendIniSection(const std::string& fileName, const std::string& section, const std::vector<std::string>& lines);

} // namespace zarlo
