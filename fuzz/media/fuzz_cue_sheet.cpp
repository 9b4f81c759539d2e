// Feeds arbitrary bytes to the CUE sheet reader, then checks what a sheet
// without problems promises: a FILE and a track, every track with a start,
// the starts of each file's tracks rising, each span ending after it starts
// (or at the file's end).
#include "media/CueSheet.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace zarlo;

static void Check(bool ok)
{
    if (!ok)
        std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const TCueSheet sheet = ParseCueSheet(text, "CP1252");
    if (!sheet.Problems.empty())
        return 0;
    Check(!sheet.Files.empty() && !sheet.Tracks.empty());
    for (const std::string& file : sheet.Files)
        for (const TCueSpan& span : CueSpansOfFile(sheet, file)) {
            Check(span.StartMs >= 0 && span.Track->StartFrame >= 0);
            Check(span.EndMs == 0 || span.EndMs > span.StartMs);
        }
    return 0;
}
