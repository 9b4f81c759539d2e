/*
 * Trims, formats, parses and compares UTF-8 byte strings. Utf8SeqLen is the gate for the
 * multi-byte work: CutUtf8 uses it to avoid splitting a character, and FoldCase calls DecodeAt
 * only on sequences it accepted, folds the code point and writes it back with AppendUtf8.
 * SameTextIgnoreCase compares such folded keys unless both texts are ASCII of the same length.
 */
#include "common/Text.h"

#include "common/Translate.h"

#include <charconv>
#include <climits>
#include <clocale>
#include <cwctype>
#include <locale.h>

namespace zarlo {

std::string TrimBlanks(std::string_view text, int mode)
{
    size_t b = 0, e = text.size();
    if (mode == 0 || mode == 2)
        while (b < e && text[b] == ' ')
            ++b;
    if (mode == 1 || mode == 2)
        while (e > b && text[e - 1] == ' ')
            --e;
    return std::string(text.substr(b, e - b));
}

std::string BoolToText(bool b) { return b ? "True" : "False"; }
bool TextToBool(std::string_view text) { return text == "True"; }

std::string StripExtension(std::string_view name)
{
    auto slash = name.find_last_of('/');
    size_t start = slash == std::string_view::npos ? 0 : slash + 1;
    auto dot = name.find_last_of('.');
    // A dot before the last slash belongs to a folder: "a.b/c" stays whole, while "a.b/c.tar.gz"
    // gives "a.b/c.tar".
    if (dot == std::string_view::npos || dot < start)
        return std::string(name);
    return std::string(name.substr(0, dot));
}

std::string FormatDurationColon(int seconds)
{
    // The minutes wrap at 65536: 3932165 seconds give "0:5".
    int minutes = static_cast<unsigned short>(seconds / 60);
    return std::to_string(minutes) + ":" + std::to_string(seconds % 60);
}

std::string FormatDurationWords(int seconds)
{
    int minutes = static_cast<unsigned short>(seconds / 60);
    return FillIn(Tr("Common", "%1 min %2 sec"), {std::to_string(minutes), std::to_string(seconds % 60)});
}

namespace {

// Length of the well-formed UTF-8 sequence starting at s[i], or 0 when the
// bytes there do not form one.
size_t Utf8SeqLen(std::string_view s, size_t i)
{
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len;
    if (c < 0x80)
        return 1;
    else if (c >= 0xC2 && c <= 0xDF)
        len = 2;
    else if (c >= 0xE0 && c <= 0xEF)
        len = 3;
    else if (c >= 0xF0 && c <= 0xF4)
        len = 4;
    else
        return 0;
    if (i + len > s.size())
        return 0;
    for (size_t k = 1; k < len; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
            return 0;
    return len;
}

char32_t DecodeAt(std::string_view s, size_t i, size_t len)
{
    unsigned char c = static_cast<unsigned char>(s[i]);
    // Keeps the payload bits of the lead byte; each continuation byte then adds six more. In
    // hexadecimal, C3 A9 gives 03, then 03 << 6 | 29 = E9, the letter é.
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < len; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

locale_t Utf8Locale()
{
    // Made once, on first use, and kept for the rest of the run; null when the system has neither
    // locale.
    static locale_t loc = [] {
        locale_t l = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
        if (!l)
            l = ::newlocale(LC_CTYPE_MASK, "en_US.UTF-8", nullptr);
        return l;
    }();
    return loc;
}

char32_t FoldCodePoint(char32_t cp)
{
    if (cp < 0x80)
        return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
    locale_t loc = Utf8Locale();
    if (!loc)
        return cp;
    // Upper case first, then lower, so that letters sharing one capital meet: final ς and σ both
    // go through Σ to σ.
    return static_cast<char32_t>(::towlower_l(static_cast<wint_t>(::towupper_l(static_cast<wint_t>(cp), loc)), loc));
}

} // namespace

std::string CutUtf8(std::string_view text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return std::string(text);
    size_t end = maxBytes;
    // Step back over continuation bytes to the lead byte of the character
    // that the cut would split, unless that character ends exactly at the cut.
    size_t i = end;
    // At most three steps, the most continuation bytes a character has. For the bytes 61 C3 A9 cut
    // at 2, i goes from 2 to 1, the two-byte character there would end at 3, and the result is 61
    // alone.
    while (i > 0 && i + 3 > end && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
        --i;
    if (i < end) {
        size_t len = Utf8SeqLen(text, i);
        if (len > 0 && i + len > end)
            end = i;
    }
    return std::string(text.substr(0, end));
}

std::string FoldCase(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>((c >= 'A' && c <= 'Z') ? c + 32 : c);
            ++i;
            continue;
        }
        size_t len = Utf8SeqLen(text, i);
        if (len == 0) {
            // Invalid byte: kept as it is, marked so that it cannot collide
            // with a valid character's encoding.
            out += '\xFF';
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        AppendUtf8(out, FoldCodePoint(DecodeAt(text, i, len)));
        i += len;
    }
    return out;
}

bool SameTextIgnoreCase(std::string_view a, std::string_view b)
{
    // Texts of different lengths can still match, as the Kelvin sign (three bytes) folds to k, so
    // only equal lengths take the short way.
    if (a.size() == b.size()) {
        bool ascii = true, same = true;
        for (size_t i = 0; i < a.size(); ++i) {
            unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
            if ((x | y) & 0x80) {
                ascii = false;
                break;
            }
            // Differing bytes match only as the two cases of a letter, which are 0x20 apart; the
            // range test keeps out pairs such as @ (0x40) and the backtick (0x60). The loop goes
            // on after a mismatch, as a later non-ASCII byte hands the decision to FoldCase.
            if (x != y && ((x | 0x20) != (y | 0x20) || (x | 0x20) < 'a' || (x | 0x20) > 'z'))
                same = false;
        }
        if (ascii)
            return same;
    }
    return FoldCase(a) == FoldCase(b);
}

bool TryStrToInt(std::string_view text, int& value)
{
    // from_chars takes a leading "-" but no "+", so the plus is dropped here, and "+-5" has to be
    // refused by hand.
    if (!text.empty() && text[0] == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text[0] == '-')
            return false;
    }
    if (text.empty())
        return false;
    long long v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The parse must reach the end of the text, which refuses "12a"; value stays unchanged on
    // failure.
    if (ec != std::errc() || p != text.data() + text.size() || v < INT_MIN || v > INT_MAX)
        return false;
    value = static_cast<int>(v);
    return true;
}

} // namespace zarlo
