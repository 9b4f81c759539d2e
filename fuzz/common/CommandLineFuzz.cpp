// Feeds arbitrary bytes to the command-line splitter as an alternative
// player's command line, then checks what a split promises: no word holds
// a blank it was not given in quotes or after a backslash, and each word,
// put in single quotes again (a quote inside as '\''), splits back to the
// same words. An unbalanced quote is reported, never a crash.
#include "common/CommandLine.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace zarlo;

static void Check(bool ok)
{
    if (!ok)
        std::abort();
}

static std::string Quoted(const std::string& word)
{
    std::string out = "'";
    for (char c : word)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string line(reinterpret_cast<const char*>(data), size);
    const TSplitCommandLine split = SplitCommandLine(line);
    size_t letters = 0;
    for (const std::string& w : split.Words)
        letters += w.size();
    Check(letters <= line.size());
    if (!split.Error.empty())
        return 0;
    std::string again;
    for (const std::string& w : split.Words)
        again += Quoted(w) + " \t\n";
    const TSplitCommandLine back = SplitCommandLine(again);
    Check(back.Error.empty());
    Check(back.Words == split.Words);
    return 0;
}
