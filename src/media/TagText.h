// Tag text into library text. The library holds UTF-8; the 8-bit fields of
// an ID3v1 tag carry no character set of their own, so the bytes are read in
// the character set the user named (TAGCHARSET), or, with none named, taken
// as they are when they are valid UTF-8 and read as Latin-1 otherwise (most
// encoders write Latin-1).
#pragma once

#include "common/Charset.h"

#include <string>
#include <string_view>

namespace zarlo {

// True when charset names a character set this system can convert from
// (an empty name is the default rule and always known).
bool IsKnownCharset(const std::string& charset);

// The tag bytes as UTF-8: with an empty charset by the default rule above;
// with a named one converted from it, a byte that is not valid in it becoming
// U+FFFD. An unknown name falls back to the default rule. The result never
// holds bytes that are not UTF-8.
std::string TagTextToUtf8(std::string_view bytes, const std::string& charset = {});

} // namespace zarlo
