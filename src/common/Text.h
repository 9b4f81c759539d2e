// Text helpers used across the program. Texts are byte strings holding UTF-8
// (the code page of a Linux desktop).
#pragma once

#include <string>
#include <string_view>

namespace zarlo {

// Removes blanks (0x20 only) from the start (mode 0), the end (mode 1) or
// both ends (mode 2).
std::string TrimBlanks(std::string_view text, int mode);

std::string BoolToText(bool b);
// True only for the exact text "True".
bool TextToBool(std::string_view text);

// The name without its extension: everything from the last "." of the file
// name part on is removed; a name without a dot stays whole.
std::string StripExtension(std::string_view name);

// 245 gives "4:5": whole minutes (kept in 16 bits), ":", remaining seconds.
std::string FormatDurationColon(int seconds);
// 245 gives "4 min 5 sec".
std::string FormatDurationWords(int seconds);

// The longest prefix of text of at most maxBytes bytes that does not end
// inside a UTF-8 multi-byte character.
std::string CutUtf8(std::string_view text, size_t maxBytes);

// Comparison ignoring letter case for every letter (é and É match), on
// UTF-8 text; invalid bytes compare as themselves.
bool SameTextIgnoreCase(std::string_view a, std::string_view b);
// A case-folded key of the text: two texts have the same key exactly when
// SameTextIgnoreCase holds for them (for hash sets of names).
std::string FoldCase(std::string_view text);

// Decimal text to integer: true and the value only for an optional "-" or
// "+" followed by decimal digits that fit in an int (no blanks).
bool TryStrToInt(std::string_view text, int& value);

} // namespace zarlo
