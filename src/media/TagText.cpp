/*
 * Turns tag bytes into UTF-8, trying the named character set first; without a usable result, valid
 * UTF-8 is kept and other bytes are read as Latin-1.
 */
#include "media/TagText.h"

#include <optional>
#include <utility>

namespace zarlo {

bool IsKnownCharset(const std::string& charset) { return charset.empty() || CanConvertFrom(charset); }

std::string TagTextToUtf8(std::string_view bytes, const std::string& charset)
{
    if (!charset.empty())
        if (std::optional<std::string> out = ConvertToUtf8(bytes, charset); out && IsValidUtf8(*out))
            return std::move(*out);
    return IsValidUtf8(bytes) ? std::string(bytes) : Latin1ToUtf8(bytes);
}

} // namespace zarlo
