#include "media/Import.h"

#include "common/AtomicFile.h"
#include "common/FileError.h"
#include "common/FileReader.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "common/TextTable.h"
#include "common/Translate.h"
#include "media/ID3v2Tag.h"
#include "media/RatingTags.h"
#include "media/MpegAnalysis.h"
#include "media/OtherSongFile.h"
#include "media/TagText.h"

#include <optional>

namespace zarlo {

namespace {

// The song of one file read with the ID3v1 reader given (see SongFromFile).
TFileSong ReadSong(TID3v1Tag& id3v1, const std::string& path, const TFolderPath& folderPath, const TTagOptions& tags)
{
    TFileSong out;
    TSong& song = out.Song;
    song.Path = path;
    song.Mark = MarkNotSelected;
    // A song of another kind: its own tags and its stream's exact length.
    const std::optional<TOtherSongFacts> other = ReadOtherSongFacts(path);
    if (!other)
        id3v1.Read(path); // throws for a file that exists but cannot be read
    std::string genre = other ? (other->Genre.empty() ? "Other" : other->Genre) : id3v1.Genre();
    std::string album;
    std::optional<TID3v2Fields> v2;
    if (!other && !id3v1.Valid() && tags.ReadID3v2)
        v2 = ReadID3v2Fields(path);
    if (other) {
        song.Title = other->Title.empty() ? StripExtension(ExtractFileName(path)) : other->Title;
        song.Author = other->Author;
        album = other->Album;
    } else if (v2) {
        // No ID3v1 tag: title, author and genre come from the ID3v2 tag, which
        // gave a title; without a genre there the song goes to "Other".
        song.Title = v2->Title;
        song.Author = v2->Author;
        if (!v2->Genre.empty())
            genre = v2->Genre;
        album = v2->Album;
    } else {
        song.Title = id3v1.Title().empty() ? StripExtension(ExtractFileName(path))
                                           : TagTextToUtf8(id3v1.Title(), tags.Charset);
        song.Author = TagTextToUtf8(id3v1.Artist(), tags.Charset);
        album = TagTextToUtf8(id3v1.Album(), tags.Charset);
    }

    song.Rating = ReadRatingTag(path);

    TMPEGData data;
    const int result = other ? 0 : AnalyzeMPEGFile(data, path);
    if (result > 0) // the file became unreadable after its tag was read
        TFileError::Raise(result);
    const int seconds = other ? static_cast<int>(other->LengthMs / 1000) : data.Duration;
    song.Info = result == 0 ? FormatDurationColon(seconds) : std::string();
    out.Stream = result == 0 && (other || data.FileLength > 0);

    const int level = folderPath.Level;
    for (int i = 1; i < 3; ++i)
        if (level > i)
            song.Folder[i] = folderPath.Caption[i];
    song.Folder[0] = level >= 1 ? folderPath.Caption[0] : genre;
    if (level == 0 && tags.Arrange) {
        std::string folders[3] = {genre, TrimBlanks(song.Author, 2), TrimBlanks(album, 2)};
        CloseFolderGaps(folders);
        for (int i = 0; i < 3; ++i)
            song.Folder[i] = std::move(folders[i]);
    }
    return out;
}

} // namespace

TFileSong SongFromFile(const std::string& path, const TFolderPath& folderPath, const TTagOptions& tags)
{
    // One reader a thread: it holds no song between calls.
    thread_local TID3v1Tag id3v1;
    return ReadSong(id3v1, path, folderPath, tags);
}

void ShowSongOnPage(TEntryPage& page, const TSong& song)
{
    page.Field[efFilePath] = song.Path;
    page.Field[efTitle] = song.Title;
    page.Field[efAuthor] = song.Author;
    page.Field[efAdd] = song.Info;
    for (int i = 0; i < 3; ++i)
        page.Field[efFolder1 + i] = song.Folder[i];
}

bool FillEntryFromFile(TEntryPage& page, TID3v1Tag& mp3, const std::string& path, const TFolderPath& folderPath,
                       const TTagOptions& tags)
{
    page.Field[efFolder1].clear();
    page.Field[efFolder2].clear();
    page.Field[efFolder3].clear();
    page.Field[efFilePath] = path;
    TFileSong read = ReadSong(mp3, path, folderPath, tags);
    TSong& song = read.Song;
    page.Field[efTitle] = std::move(song.Title);
    page.Field[efAuthor] = std::move(song.Author);
    page.Field[efAdd] = std::move(song.Info);
    for (int i = 0; i < 3; ++i)
        page.Field[efFolder1 + i] = std::move(song.Folder[i]);
    return read.Stream;
}

std::string ImportFailureText(const std::string& path, const std::string& systemText)
{
    return FillIn(Tr("Import", "The file \"%1\" could not be read: %2"), {path, systemText});
}

std::string NoStreamMessage(const TImportResult& result)
{
    const size_t n = result.WithoutStream;
    if (n == 0)
        return {};
    std::string text =
        n == 1 ? Tr("Import", "1 file has no MPEG audio stream and was added without its play time:")
               : FillIn(Tr("Import", "%1 files have no MPEG audio stream and were added without their play time:"),
                        {std::to_string(n)});
    for (const std::string& name : result.FirstWithoutStream)
        text += "\n" + name;
    if (n > result.FirstWithoutStream.size())
        text += "\n" + FillIn(Tr("Import", "and %1 more."), {std::to_string(n - result.FirstWithoutStream.size())});
    return text;
}

TImportResult ImportFiles(TEntryPage& page, TLibrary& library, TID3v1Tag& mp3, const std::vector<std::string>& paths,
                          const TFolderPath& folderPath, const TImportProgress& progress, const TTagOptions& tags,
                          TTableChange* change)
{
    TImportResult result;
    page.Mode = emAdd;
    // Room for every new row at once: the row list grows by the new rows
    // only, instead of doubling.
    library.Reserve(library.Count() + static_cast<int>(paths.size()));
    for (size_t i = 0; i < paths.size(); ++i) {
        bool stream = false;
        try {
            stream = FillEntryFromFile(page, mp3, paths[i], folderPath, tags);
        } catch (const TFileError& e) {
            // Among many files the user needs to know which one failed.
            throw TFileError(ImportFailureText(paths[i], e.what()), e.ErrorCode());
        }
        if (!stream && result.WithoutStream++ < TImportResult::NamesKept)
            result.FirstWithoutStream.push_back(paths[i]);
        CommitNewEntry(page, library, change);
        if (progress)
            progress(i + 1, paths.size());
    }
    return result;
}

} // namespace zarlo
