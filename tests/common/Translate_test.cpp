// The texts of the plain C++ layers: the installed translator answers, the
// source text stands without one, and the arguments go into a text in one
// pass.
#include "common/Translate.h"

#include <gtest/gtest.h>
#include <string>

using namespace zarlo;

namespace {

TEST(FillInTest, PutsEachArgumentAtItsNumberOnce)
{
    const struct {
        const char* Text;
        std::initializer_list<std::string_view> Args;
        const char* Expected;
    } cases[] = {
        {"Now playing \"%1\" - %2 from %3", {"A", "0:5", "4:5"}, "Now playing \"A\" - 0:5 from 4:5"},
        // The translation may put the arguments in another order.
        {"%2 von %1", {"x", "y"}, "y von x"},
        // An argument's own markers and percent signs stay as they are.
        {"%1 / %2", {"100%2", "%1"}, "100%2 / %1"},
        // A number without an argument, a lone or doubled percent sign.
        {"%1 %3 %0 % 50%%", {"a"}, "a %3 %0 % 50%%"},
        {"%1%1", {"ab"}, "abab"},
        {"end %", {"a"}, "end %"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FillIn(c.Text, c.Args), c.Expected) << c.Text;
}

std::string Shout(const char* context, const char* text) { return std::string(context) + ":" + text + "!"; }

TEST(TranslateTest, TheInstalledTranslatorAnswersAndWithoutOneTheSourceTextStands)
{
    EXPECT_EQ(Tr("Player", ZARLO_TEXT("Player", "Play list")), "Play list");
    SetTranslator(&Shout);
    EXPECT_EQ(Tr("Player", "Play list"), "Player:Play list!");
    SetTranslator(nullptr);
    EXPECT_EQ(Tr("Player", "Play list"), "Play list");
}

} // namespace
