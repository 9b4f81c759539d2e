#include "media/SongDetails.h"

#include "common/Text.h"
#include "common/Translate.h"
#include "media/MpegAnalysis.h"
#include "media/OtherSongFile.h"

namespace zarlo {

std::optional<std::vector<std::string>> SongDetailsLines(const std::string& fileName)
{
    // A song of another kind: the line that names its kind, then its length.
    if (const std::optional<TOtherSongFacts> other = ReadOtherSongFacts(fileName))
        return std::vector<std::string>{
            StreamKindLine(other->Kind),
            FillIn(Tr("Media", "Duration : %1"), {FormatDurationWords(static_cast<int>(other->LengthMs / 1000))}),
        };
    TMPEGData data;
    if (AnalyzeMPEGFile(data, fileName) == -1)
        return std::nullopt;
    // Out-of-range numbers cannot come from the analysis; the tables are
    // indexed safely all the same.
    return std::vector<std::string>{
        FillIn(Tr("Media", "Version : %1"), {MPEGVersionNames[data.MPEGVersion & 3]}),
        FillIn(Tr("Media", "Duration : %1"), {FormatDurationWords(data.Duration)}),
        FillIn(Tr("Media", "Sample rate : %1 Hz"), {std::to_string(data.SamplingRate)}),
        FillIn(Tr("Media", "Mode : %1"), {MPEGModeNames[data.Mode & 3]}),
    };
}

} // namespace zarlo
