// Splitting a command line into arguments as a shell splits words, without
// a shell: blanks, both quote kinds, backslashes, unbalanced quotes.
#include "common/CommandLine.h"

#include <gtest/gtest.h>

namespace zarlo {
namespace {

using TWords = std::vector<std::string>;

TEST(CommandLine, SplitsAsAShellSplitsWords)
{
    const struct {
        std::string Line;
        TWords Words;
    } cases[] = {
        {"", {}},
        {" \t\n ", {}},
        {"-q ###", {"-q", "###"}},
        {"  --a   b\tc\nd  ", {"--a", "b", "c", "d"}},
        {"'a b' \"c d\"", {"a b", "c d"}},
        {"x'a b'y\"c\"z", {"xa bycz"}},
        {"'' \"\" a", {"", "", "a"}},
        {"'it\"s' \"it's\"", {"it\"s", "it's"}},
        // Single quotes keep backslashes; double quotes escape only $ ` " \ and newline.
        {"'a\\b' \"a\\b\" \"\\$\\`\\\"\\\\\"", {"a\\b", "a\\b", "$`\"\\"}},
        {"a\\ b \\'c\\\" \\\\", {"a b", "'c\"", "\\"}},
        {"a\\\nb \\\n c", {"ab", "c"}},
        {"\"a\\\nb\"", {"ab"}},
        // Nothing is expanded or run.
        {"$(id) `id` $HOME ; | & > *", {"$(id)", "`id`", "$HOME", ";", "|", "&", ">", "*"}},
        {"--title=\"My ###\" -", {"--title=My ###", "-"}},
        {"a\\", {"a\\"}},
        {std::string("a\0b", 3), {std::string("a\0b", 3)}},
    };
    for (const auto& c : cases) {
        const TSplitCommandLine split = SplitCommandLine(c.Line);
        EXPECT_EQ(split.Error, "") << c.Line;
        EXPECT_EQ(split.Words, c.Words) << c.Line;
    }
}

TEST(CommandLine, AnUnbalancedQuoteIsReportedWithItsPlace)
{
    const struct {
        std::string Line, Error;
    } cases[] = {
        {"-x 'a b", "a single quote at character 4 is not closed"},
        {"\"a", "a double quote at character 1 is not closed"},
        {"\"a\\\"", "a double quote at character 1 is not closed"},
        {"'a'\"b'", "a double quote at character 4 is not closed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitCommandLine(c.Line).Error, c.Error) << c.Line;
}

} // namespace
} // namespace zarlo
