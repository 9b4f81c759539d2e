// Character sets: checking UTF-8 and converting 8-bit text to it. Texts in
// the program are UTF-8 byte strings; 8-bit text from tags and from
// libraries written by older versions is converted on the way in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zarlo {

// True when the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing past U+10FFFF).
bool IsValidUtf8(std::string_view bytes) noexcept;

// Latin-1 bytes as UTF-8.
std::string Latin1ToUtf8(std::string_view bytes);

// Converts text from one named character set (an iconv name) to UTF-8,
// opened once for many texts. Not for use by two threads at once.
class TCharsetConverter {
public:
    explicit TCharsetConverter(const std::string& from);
    ~TCharsetConverter();
    TCharsetConverter(const TCharsetConverter&) = delete;
    TCharsetConverter& operator=(const TCharsetConverter&) = delete;
    // False when the character set is not known here; Convert must not be
    // called then.
    bool Ok() const noexcept;
    // The bytes as UTF-8; a byte that is not valid in the character set (or
    // a sequence cut short at the end) becomes U+FFFD.
    std::string Convert(std::string_view bytes);

private:
    void* FCd;
};

// True when this system can convert from the named character set (an iconv
// name such as "CP1252").
bool CanConvertFrom(const std::string& charset);

// The bytes, read in the named character set, as UTF-8; a byte that is not
// valid in it becomes U+FFFD. Nothing when the name is not known here.
std::optional<std::string> ConvertToUtf8(std::string_view bytes, const std::string& charset);

} // namespace zarlo
