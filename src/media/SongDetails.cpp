/*
 * Builds the lines of text shown about a song, from its file and from its stored facts.
 * SongDetailsLines asks the TagLib reader first and falls back to the MPEG analysis when that
 * gives nothing. SongTagLines opens no file and leaves out whatever is empty or 0.
 */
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
    // Only -1 means there is nothing to show. A positive system error number goes on to the lines
    // below with the data as reset.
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

std::vector<std::string> SongTagLines(const TSong& facts)
{
    std::vector<std::string> lines;
    if (!facts.Album.empty())
        lines.push_back(FillIn(Tr("Media", "Album : %1"), {facts.Album}));
    if (!facts.AlbumArtist.empty())
        lines.push_back(FillIn(Tr("Media", "Album artist : %1"), {facts.AlbumArtist}));
    // Both texts are made up front because the three cases below share them.
    const std::string track = std::to_string(facts.Track), disc = std::to_string(facts.Disc);
    // The case with both numbers must come first, or a song with a disc number would show its
    // track alone.
    if (facts.Track > 0 && facts.Disc > 0)
        lines.push_back(FillIn(Tr("Media", "Track : %1, disc %2"), {track, disc}));
    else if (facts.Track > 0)
        lines.push_back(FillIn(Tr("Media", "Track : %1"), {track}));
    else if (facts.Disc > 0)
        lines.push_back(FillIn(Tr("Media", "Disc : %1"), {disc}));
    // 0 stands for an unknown year and gives no line.
    if (facts.Year > 0)
        lines.push_back(FillIn(Tr("Media", "Year : %1"), {std::to_string(facts.Year)}));
    return lines;
}

} // namespace zarlo
