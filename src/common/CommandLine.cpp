/*
 * Walks the line once with a single index: the outer loop skips blanks and starts a word, the
 * inner loop appends quoted, escaped and plain stretches to it until an unquoted blank or the end.
 * An unclosed quote stops the walk with Error set, and the word being gathered is dropped.
 */
#include "common/CommandLine.h"

#include "common/Translate.h"

#include <cstring>
#include <utility>

namespace zarlo {

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
} // namespace

TSplitCommandLine SplitCommandLine(const std::string& line)
{
    TSplitCommandLine result;
    const size_t n = line.size();
    size_t i = 0;
    while (true) {
        while (i < n && IsBlank(line[i]))
            ++i;
        if (i >= n)
            return result;
        std::string word;
        bool quoted = false; // "" and '' make an empty word

        while (i < n && !IsBlank(line[i])) {
            const char c = line[i];
            if (c == '\'') {
                const size_t close = line.find('\'', i + 1);
                if (close == std::string::npos) {
                    result.Error =
                        FillIn(Tr("Common", "a single quote at character %1 is not closed"), {std::to_string(i + 1)});
                    return result;
                }
                word.append(line, i + 1, close - i - 1);
                i = close + 1;
                quoted = true;
            } else if (c == '"') {
                // Kept for the message, since i runs to the end of the line when the quote is
                // unclosed; a quote at index 0 is reported as character 1.
                const size_t open = i++;
                while (i < n && line[i] != '"') {
                    // strchr also matches the zero that ends its set, so a NUL byte is ruled out
                    // first, or its backslash would be lost.
                    if (line[i] == '\\' && i + 1 < n && line[i + 1] != '\0' && std::strchr("$`\"\\\n", line[i + 1])) {
                        if (line[i + 1] != '\n')
                            word += line[i + 1];
                        i += 2;
                    } else {
                        word += line[i++];
                    }
                }
                if (i >= n) {
                    result.Error = FillIn(Tr("Common", "a double quote at character %1 is not closed"),
                                          {std::to_string(open + 1)});
                    return result;
                }
                ++i;
                quoted = true;
            } else if (c == '\\') {
                // A backslash at the very end stands for itself.
                if (i + 1 >= n)
                    word += '\\';
                else if (line[i + 1] != '\n')
                    word += line[i + 1];
                // After a trailing backslash i becomes n + 1; the < and >= tests still end both
                // loops.
                i += 2;
            } else {
                word += c;
                ++i;
            }
        }
        // Only backslash-newlines between blanks: they join lines, no word.
        if (word.empty() && !quoted)
            continue;
        result.Words.push_back(std::move(word));
    }
}

} // namespace zarlo
