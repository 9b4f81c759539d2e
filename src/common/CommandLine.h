// A command line split into a program's arguments as a POSIX shell splits
// words, without starting a shell and without any expansion: blanks (space,
// tab, newline) separate words; single quotes keep everything up to the next
// single quote; double quotes keep everything up to the next unescaped
// double quote, where a backslash escapes only $ ` " \ and a newline; an
// unquoted backslash keeps the next character (a backslash before a newline
// joins the lines). Quotes only group: "" is an empty word, a"b c"d is one.
#pragma once

#include <string>
#include <vector>

namespace zarlo {

struct TSplitCommandLine {
    std::vector<std::string> Words;
    // Empty when the line splits; else why not (an unbalanced quote), the
    // words then hold what was read before it.
    std::string Error;
};

TSplitCommandLine SplitCommandLine(const std::string& line);

} // namespace zarlo
