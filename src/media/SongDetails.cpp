#include "media/SongDetails.h"

#include "common/Text.h"
#include "media/MpegAnalysis.h"

namespace zarlo {

std::optional<std::vector<std::string>> SongDetailsLines(const std::string& fileName)
{
    TMPEGData data;
    if (AnalyzeMPEGFile(data, fileName) == -1)
        return std::nullopt;
    // Out-of-range numbers cannot come from the analysis; the tables are
    // indexed safely all the same.
    return std::vector<std::string>{
        std::string("Version : ") + MPEGVersionNames[data.MPEGVersion & 3],
        "Duration : " + FormatDurationWords(data.Duration),
        "Sample rate : " + std::to_string(data.SamplingRate) + " Hz",
        std::string("Mode : ") + MPEGModeNames[data.Mode & 3],
    };
}

} // namespace zarlo
