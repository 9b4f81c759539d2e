/*
 * Turns CUE sheets into songs, each a span of one album file, and decides which files of an import
 * a sheet replaces. A sheet's text is parsed, its first FILE is looked up beside the sheet, and
 * CueTrackSongs lays the sheet's texts over the song read from that file's tags. A sheet held in a
 * file's own tags takes the same last step without the lookup. The functions that return songs
 * throw for a bad sheet, while CueSheetFirstTrack returns nothing. No state is kept between calls.
 */
#include "media/CueSongs.h"

#include "common/FileError.h"
#include "common/FileReader.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "common/Translate.h"
#include "media/OtherSongFile.h"

#include <dirent.h>

#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

#include <unordered_map>
#include <unordered_set>

namespace zarlo {

namespace {

std::string Stem(std::string_view name)
{
    const size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

// The names in a folder; empty when it cannot be read.
std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str())) {
        // The name is copied at once because the next readdir may overwrite the entry. Nothing is
        // filtered, so folders, "." and ".." are in the list too.
        while (const dirent* e = ::readdir(dir))
            names.emplace_back(e->d_name);
        ::closedir(dir);
    }
    return names;
}

// The error number is 0 even when a failed read led here, so only the text carries the cause.
[[noreturn]] void RefuseSheet(const std::string& sheet, const std::string& why)
{
    throw TFileError(FillIn(Tr("Zarlo", "The CUE sheet %1 cannot be used: %2"), {sheet, why}), 0);
}

std::string ProblemsText(const TCueSheet& sheet)
{
    std::string text;
    for (const std::string& p : sheet.Problems)
        text += (text.empty() ? "" : " ") + p;
    return text;
}

} // namespace

bool IsCueSheetName(const std::string& path) noexcept
{
    // The length test comes first: for a name under four characters size() - 4 would wrap round
    // and substr would throw inside a noexcept function.
    return path.size() > 4 && SameTextIgnoreCase(std::string_view(path).substr(path.size() - 4), ".cue");
}

std::string CueSheetAudioFile(const std::string& fileName, const std::string& folder)
{
    // A FILE name may carry a Windows folder part; the album sits beside
    // its sheet.
    const size_t slash = fileName.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    if (name.empty())
        return {};
    if (FileExists(folder + name))
        return folder + name;
    const std::string stem = Stem(name);
    std::string sameStem;
    for (const std::string& n : FolderNames(folder)) {
        if (SameTextIgnoreCase(n, name))
            return folder + n;
        // Only a fallback, so the search goes on in case a later name differs just in letter case.
        // The sheet itself shares the stem and is passed over, as is a name equal to the bare
        // stem, such as a folder "Album" beside "Album.flac". The first match in the folder's own
        // order wins.
        if (sameStem.empty() && !IsCueSheetName(n) && SameTextIgnoreCase(Stem(n), stem) && n != stem)
            sameStem = n;
    }
    return sameStem.empty() ? std::string() : folder + sameStem;
}

std::vector<TSong> CueTrackSongs(const TCueSheet& sheet, const std::vector<TCueSpan>& spans, const TSong& fileSong,
                                 int64_t fileLengthMs)
{
    std::vector<TSong> songs;
    songs.reserve(spans.size());
    for (const TCueSpan& span : spans) {
        TSong s = fileSong;
        const TCueTrack& t = *span.Track;
        s.Title = !t.Title.empty() ? t.Title : FillIn(Tr("Zarlo", "Track %1"), {std::to_string(t.Number)});
        // The nearest source wins: the track's performer, then the sheet's, then the file's.
        s.Author = !t.Performer.empty() ? t.Performer : !sheet.Performer.empty() ? sheet.Performer : fileSong.Author;
        s.Album = !sheet.Title.empty() ? sheet.Title : fileSong.Album;
        if (!sheet.Performer.empty())
            s.AlbumArtist = sheet.Performer;
        if (!sheet.Genre.empty())
            s.Genre = sheet.Genre;
        s.Track = t.Number;
        s.StartMs = span.StartMs;
        s.EndMs = span.EndMs;
        // An EndMs of 0 means the track runs to the end of the file. Starting at 180000 in a file
        // of 400000 ms it gets a LengthMs of 220000; with the file's length unknown (0) LengthMs
        // is 0 and Info is empty. EndMs itself keeps the 0.
        const int64_t end = span.EndMs > 0 ? span.EndMs : fileLengthMs;
        s.LengthMs = end > span.StartMs ? end - span.StartMs : 0;
        s.Info = s.LengthMs > 0 ? FormatDurationColon(static_cast<int>(s.LengthMs / 1000)) : std::string();
        songs.push_back(std::move(s));
    }
    return songs;
}

std::vector<TSong> CueSheetSongs(const std::string& sheetPath, const TFolderPath& folderPath, const TTagOptions& tags,
                                 const std::string& charset, bool* converted)
{
    std::string text;
    try {
        text = ReadWholeFile(sheetPath);
    } catch (const TFileError& e) {
        RefuseSheet(sheetPath, e.what());
    }
    const TCueSheet sheet = ParseCueSheet(text, charset);
    if (!sheet.Problems.empty())
        RefuseSheet(sheetPath, ProblemsText(sheet));
    // Set only after the checks for problems, so a sheet refused for them leaves the caller's flag
    // untouched.
    if (converted)
        *converted = sheet.Converted;
    const std::string audio = CueSheetAudioFile(sheet.Files.front(), ExtractFilePath(sheetPath));
    if (audio.empty())
        RefuseSheet(sheetPath, FillIn(Tr("Zarlo", "the file \"%1\" it names is missing."), {sheet.Files.front()}));
    const TFileSong file = SongFromFile(audio, folderPath, tags);
    const std::optional<TOtherSongFacts> facts = ReadOtherSongFacts(audio);
    return CueTrackSongs(sheet, CueSpansOfFile(sheet, sheet.Files.front()), file.Song, facts ? facts->LengthMs : 0);
}

// Follows the steps of CueSheetSongs but returns nothing where that throws, and does not read the
// album's tags.
std::optional<TCueFirstTrack> CueSheetFirstTrack(const std::string& sheetPath, const std::string& charset)
{
    std::string text;
    try {
        text = ReadWholeFile(sheetPath);
    } catch (const TFileError&) {
        return std::nullopt;
    }
    const TCueSheet sheet = ParseCueSheet(text, charset);
    if (!sheet.Problems.empty())
        return std::nullopt;
    const std::vector<TCueSpan> spans = CueSpansOfFile(sheet, sheet.Files.front());
    std::string audio = CueSheetAudioFile(sheet.Files.front(), ExtractFilePath(sheetPath));
    if (audio.empty() || spans.empty())
        return std::nullopt;
    return TCueFirstTrack{std::move(audio), spans.front().StartMs};
}

std::vector<TSong> EmbeddedCueSongs(const std::string& path, const TSong& fileSong, const std::string& charset,
                                    bool* converted)
{
    TagLib::FileRef ref(path.c_str(), true, TagLib::AudioProperties::Fast);
    if (ref.isNull() || !ref.file())
        return {};
    const TagLib::PropertyMap properties = ref.file()->properties();
    const auto it = properties.find("CUESHEET");
    if (it == properties.end() || it->second.isEmpty())
        return {};
    const std::string text = it->second.front().to8Bit(true);
    const TCueSheet sheet = ParseCueSheet(text, charset);
    if (!sheet.Problems.empty())
        RefuseSheet(path, ProblemsText(sheet));
    if (converted)
        *converted = sheet.Converted;
    const TagLib::AudioProperties* audio = ref.audioProperties();
    const int64_t length = audio ? audio->lengthInMilliseconds() : 0;
    // The spans of the sheet's first FILE are laid on the file at path itself. The name the sheet
    // gives is not looked up, so it need not match.
    return CueTrackSongs(sheet, CueSpansOfFile(sheet, sheet.Files.front()), fileSong, length);
}

std::vector<std::string> PreferCueSheets(const std::vector<std::string>& files, const std::string& charset,
                                         bool givenFiles)
{
    std::unordered_map<std::string, size_t> place;
    std::vector<std::string> sheets;
    std::unordered_set<std::string> folders;
    for (size_t i = 0; i < files.size(); ++i) {
        place.emplace(files[i], i);
        // With given files each folder is listed once, at its first file that is no sheet. A sheet
        // standing later in files is not in place yet, so it can enter sheets twice; used passes
        // over the second once the first has taken an album.
        if (IsCueSheetName(files[i]))
            sheets.push_back(files[i]);
        else if (givenFiles && folders.insert(ExtractFilePath(files[i])).second)
            for (const std::string& name : FolderNames(ExtractFilePath(files[i])))
                if (IsCueSheetName(name) && !place.count(ExtractFilePath(files[i]) + name))
                    sheets.push_back(ExtractFilePath(files[i]) + name);
    }
    std::vector<std::string> out = files;
    std::vector<char> drop(files.size(), 0);
    std::unordered_set<std::string> used;
    for (const std::string& sheetPath : sheets) {
        if (used.count(sheetPath))
            continue;
        const auto own = place.find(sheetPath);
        std::string text;
        try {
            text = ReadWholeFile(sheetPath);
        } catch (const TFileError&) {
            // A sheet given is imported, which names the failure; one found
            // beside the songs leaves them as they are.
            if (own != place.end() && !givenFiles)
                drop[own->second] = 1;
            continue;
        }
        const TCueSheet sheet = ParseCueSheet(text, charset);
        // Only a sheet of one FILE can stand for an album. Take /a/x.flac and /a/x.cue, the sheet
        // naming an absent x.wav: the lookup gives /a/x.flac at index 0, which becomes /a/x.cue,
        // and index 1 is dropped, leaving one entry.
        const auto album = sheet.Files.size() == 1
                               ? place.find(CueSheetAudioFile(sheet.Files.front(), ExtractFilePath(sheetPath)))
                               : place.end();
        // The first sheet to claim an album keeps it: the entry is then a .cue name, and a later
        // sheet finds no place.
        const bool takes = album != place.end() && !IsCueSheetName(out[album->second]);
        if (takes) {
            out[album->second] = sheetPath;
            used.insert(sheetPath);
        }
        if (own != place.end() && (takes || !givenFiles))
            drop[own->second] = 1;
    }
    std::vector<std::string> kept;
    kept.reserve(out.size());
    for (size_t i = 0; i < out.size(); ++i)
        if (!drop[i])
            kept.push_back(std::move(out[i]));
    return kept;
}

} // namespace zarlo
