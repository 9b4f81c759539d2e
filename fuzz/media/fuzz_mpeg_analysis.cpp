// The whole analysis on arbitrary bytes in memory (the same code the file
// path runs over a file descriptor).
#include "media/MpegAnalysis.h"

#include <cstdlib>

using namespace zarlo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TMPEGData d;
    int r = AnalyzeMPEGBuffer(d, data, size);
    if (r != 0 && r != -1)
        abort();
    if (r == 0 && size > 5 && (d.FileLength != static_cast<int64_t>(size) || d.MPEGVersion == 0 || d.Layer == 0))
        abort();
    if (r == -1 && (d.MPEGVersion != 0 || d.BitRate != 0))
        abort();
    // The names the callers show must index safely.
    if (d.MPEGVersion > 3 || d.Layer > 3 || d.Mode > 3)
        abort();
    return 0;
}
