/*
 * Checks UTF-8 by hand, byte by byte, and widens Latin-1 by bit arithmetic; other character sets
 * go through iconv. TCharsetConverter owns one iconv descriptor from construction to destruction,
 * and the two free functions at the end each open a temporary converter for a single call. Ok must
 * be true before Convert runs, as ConvertToUtf8 shows.
 */
#include "common/Charset.h"

#include <cerrno>
#include <iconv.h>

namespace zarlo {

bool IsValidUtf8(std::string_view s) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        const unsigned c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        unsigned lo = 0x80, hi = 0xBF; // allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0)
                lo = 0xA0; // no overlong forms
            if (c == 0xED)
                hi = 0x9F; // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0)
                lo = 0x90;
            if (c == 0xF4)
                hi = 0x8F; // nothing past U+10FFFF
        } else {
            return false;
        }
        // The length test comes first so that a sequence cut short at the end is rejected before
        // p[i + 1] is read. For E0 80 80, lo is 0xA0, so the second byte 0x80 fails.
        if (n - i < len || p[i + 1] < lo || p[i + 1] > hi)
            return false;
        for (size_t k = 2; k < len; ++k)
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
        i += len;
    }
    return true;
}

std::string Latin1ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            // The top two bits go into the lead byte and the low six into the second: 0xE9 becomes
            // C3 A9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

TCharsetConverter::TCharsetConverter(const std::string& from) : FCd(iconv_open("UTF-8", from.c_str())) {}

TCharsetConverter::~TCharsetConverter()
{
    if (Ok())
        iconv_close(FCd);
}

// iconv_open reports failure as -1, not as null, so a null test would miss it.
bool TCharsetConverter::Ok() const noexcept { return FCd != reinterpret_cast<iconv_t>(-1); }

std::string TCharsetConverter::Convert(std::string_view bytes)
{
    iconv_t cd = static_cast<iconv_t>(FCd);
    std::string out;
    char buf[256];
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* o = buf;
        size_t oLeft = sizeof buf;
        const size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buf, static_cast<size_t>(o - buf));
        // E2BIG only means that buf is full: its content is already appended and iconv has
        // advanced in and inLeft, so the loop carries on from there.
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            // A byte the character set does not define (or a sequence
            // cut short at the end): one replacement character for it.
            out += "\xEF\xBF\xBD";
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    char* o = buf;
    size_t oLeft = sizeof buf;
    // This also returns the descriptor to its initial state, so the next Convert starts afresh.
    iconv(cd, nullptr, nullptr, &o, &oLeft); // the shift state's end
    out.append(buf, static_cast<size_t>(o - buf));
    return out;
}

bool CanConvertFrom(const std::string& charset) { return TCharsetConverter(charset).Ok(); }

std::optional<std::string> ConvertToUtf8(std::string_view bytes, const std::string& charset)
{
    TCharsetConverter conv(charset);
    if (!conv.Ok())
        return std::nullopt;
    return conv.Convert(bytes);
}

} // namespace zarlo
