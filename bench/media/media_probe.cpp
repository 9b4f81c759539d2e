// Prints what the analysis finds in each file named on the command line,
// one line each: file, result, version, layer, sampling rate, bit rate,
// mode, duration, encoder. Used by compare.sh.
#include "media/MpegAnalysis.h"

#include <cstdio>

int main(int argc, char** argv)
{
    using namespace zarlo;
    for (int i = 1; i < argc; ++i) {
        TMPEGData d;
        int r = AnalyzeMPEGFile(d, argv[i]);
        std::printf("%s\t%d\t%s\t%s\t%d\t%d\t%s\t%u\t%s\n", argv[i], r, MPEGVersionNames[d.MPEGVersion & 3],
                    MPEGLayerNames[d.Layer & 3], d.SamplingRate, d.BitRate, MPEGModeNames[d.Mode & 3],
                    static_cast<unsigned>(d.Duration), d.Encoder.c_str());
    }
    return 0;
}
