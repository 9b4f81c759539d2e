/*
 * Checks the small text helpers, mostly with tables of inputs and expected results: trimming,
 * parsing and printing values, dropping a file extension, and UTF-8 text cut to a byte limit or
 * compared without case. The tables lean on edge cases such as empty text, malformed UTF-8 and
 * numbers too large for an int. The tests share no state and can run in any order.
 */
#include "common/Text.h"

#include <gtest/gtest.h>

using namespace zarlo;

TEST(Text, TrimBlanksRemovesOnlyBlanksAtTheAskedEnds)
{
    // Mode 0 trims the front, 1 the end and 2 both; a tab is no blank here and stays.
    struct {
        const char* in;
        int mode;
        const char* out;
    } cases[] = {
        {"  ab  ", 0, "ab  "}, {"  ab  ", 1, "  ab"},   {"  ab  ", 2, "ab"}, {"    ", 2, ""},
        {"", 0, ""},           {"\tab\t", 2, "\tab\t"}, {" a b ", 2, "a b"},
    };
    for (auto& c : cases)
        EXPECT_EQ(TrimBlanks(c.in, c.mode), c.out) << '"' << c.in << "\" mode " << c.mode;
}

TEST(Text, BoolTextOnlyExactTrueIsTrue)
{
    EXPECT_EQ(BoolToText(true), "True");
    EXPECT_EQ(BoolToText(false), "False");
    EXPECT_TRUE(TextToBool("True"));
    for (const char* s : {"true", "TRUE", "1", "", "True "})
        EXPECT_FALSE(TextToBool(s)) << s;
}

TEST(Text, StripExtensionRemovesFromTheLastDot)
{
    // A dot in a folder name does not count, so /music/v1.0/track stays whole, while .hidden is
    // all extension.
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"song.mp3", "song"},
        {"01. Artist - Song.mp3", "01. Artist - Song"},
        {"no extension", "no extension"},
        {"a.b.c.wav", "a.b.c"},
        {".hidden", ""},
        {"/music/v1.0/track", "/music/v1.0/track"},
    };
    for (auto& c : cases)
        EXPECT_EQ(StripExtension(c.in), c.out) << c.in;
}

TEST(Text, DurationFormats)
{
    // Seconds are not padded (245 = 4 * 60 + 5) and minutes do not carry into hours.
    EXPECT_EQ(FormatDurationColon(245), "4:5");
    EXPECT_EQ(FormatDurationColon(0), "0:0");
    EXPECT_EQ(FormatDurationColon(3600), "60:0");
    EXPECT_EQ(FormatDurationWords(245), "4 min 5 sec");
    EXPECT_EQ(FormatDurationWords(59), "0 min 59 sec");
}

TEST(Text, CutUtf8NeverSplitsACharacter)
{
    // "é" is C3 A9, "€" is E2 82 AC, "𝄞" is F0 9D 84 9E.
    struct {
        std::string in;
        // A limit in bytes: after an "a", € fills bytes 1 to 3, so a limit of 3 would split it and
        // just "a" is left.
        size_t max;
        std::string out;
    } cases[] = {
        {"abc", 5, "abc"},
        {"abcdef", 3, "abc"},
        {"ab\xC3\xA9", 3, "ab"},
        {"ab\xC3\xA9", 4, "ab\xC3\xA9"},
        {"a\xE2\x82\xAC", 2, "a"},
        {"a\xE2\x82\xAC", 3, "a"},
        {"a\xE2\x82\xAC"
         "b",
         4, "a\xE2\x82\xAC"},
        {"\xF0\x9D\x84\x9E", 3, ""},
        {"x\xA9\xA9\xA9\xA9", 3, "x\xA9\xA9"}, // stray continuation bytes are plain bytes
    };
    for (auto& c : cases)
        EXPECT_EQ(CutUtf8(c.in, c.max), c.out) << c.in << " / " << c.max;
}

TEST(Text, SameTextIgnoreCaseCoversEveryLetter)
{
    EXPECT_TRUE(SameTextIgnoreCase("Rock", "rOCK"));
    EXPECT_TRUE(SameTextIgnoreCase("\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89")); // été / ÉTÉ
    EXPECT_TRUE(
        SameTextIgnoreCase("\xC3\x9C"
                           "ber",
                           "\xC3\xBC"
                           "BER")); // Über / üBER
    EXPECT_FALSE(SameTextIgnoreCase("Rock", "Rock "));
    EXPECT_FALSE(SameTextIgnoreCase("e", "\xC3\xA9"));
    EXPECT_FALSE(SameTextIgnoreCase("[", "{")); // differ in bit 0x20 but are not letters
    EXPECT_EQ(FoldCase("\xC3\x89T\xC3\x89"), FoldCase("\xC3\xA9t\xC3\xA9"));
    // A lone FF byte is not UTF-8 and must not be taken for ÿ, whose Latin-1 code is FF.
    EXPECT_NE(FoldCase("\xFF"), FoldCase("\xC3\xBF"));
}

TEST(Text, TryStrToIntAcceptsOnlyWholeDecimalIntegers)
{
    struct {
        const char* in;
        bool ok;
        int v;
    } cases[] = {
        {"12", true, 12},  {"-5", true, -5}, {"+7", true, 7},
        {"0", true, 0},    {"", false, 0},   {" 1", false, 0},
        {"1 ", false, 0},  {"1x", false, 0}, {"99999999999", false, 0},
        {"+-1", false, 0}, {"-", false, 0},
    };
    for (auto& c : cases) {
        // A start value no case expects, so a parse that reports success without storing a number
        // is caught.
        int v = 1234;
        EXPECT_EQ(TryStrToInt(c.in, v), c.ok) << c.in;
        if (c.ok) {
            EXPECT_EQ(v, c.v) << c.in;
        }
    }
}
