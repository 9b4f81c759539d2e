#include "media/Import.h"

#include "common/AtomicFile.h"
#include "common/FileError.h"
#include "common/FileReader.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "common/TextTable.h"
#include "media/ID3v2Tag.h"
#include "media/MpegAnalysis.h"
#include "media/OtherSongFile.h"
#include "media/TagText.h"

#include <optional>

namespace zarlo {

bool FillEntryFromFile(TEntryPage& page, TMP3Info& mp3, const std::string& path, const TFolderPath& folderPath,
                       const TTagOptions& tags)
{
    page.Field[efFolder1].clear();
    page.Field[efFolder2].clear();
    page.Field[efFolder3].clear();
    page.Field[efFilePath] = path;
    // A song of another kind: its own tags and its stream's exact length.
    const std::optional<TOtherSongFacts> other = ReadOtherSongFacts(path);
    if (!other)
        mp3.SetFilename(path); // throws for a file that exists but cannot be read
    std::string genre = other ? (other->Genre.empty() ? "Other" : other->Genre) : mp3.Genre();
    std::string album;
    std::optional<TID3v2Fields> v2;
    if (!other && !mp3.Valid() && tags.ReadID3v2)
        v2 = ReadID3v2Fields(path);
    if (other) {
        page.Field[efTitle] = other->Title.empty() ? StripExtension(ExtractFileName(path)) : other->Title;
        page.Field[efAuthor] = other->Author;
        album = other->Album;
    } else if (v2) {
        // No ID3v1 tag: title, author and genre come from the ID3v2 tag, which
        // gave a title; without a genre there the song goes to "Other".
        page.Field[efTitle] = v2->Title;
        page.Field[efAuthor] = v2->Author;
        if (!v2->Genre.empty())
            genre = v2->Genre;
        album = v2->Album;
    } else {
        page.Field[efTitle] =
            mp3.Title().empty() ? StripExtension(ExtractFileName(path)) : TagTextToUtf8(mp3.Title(), tags.Charset);
        page.Field[efAuthor] = TagTextToUtf8(mp3.Artist(), tags.Charset);
        album = TagTextToUtf8(mp3.Album(), tags.Charset);
    }

    TMPEGData data;
    const int result = other ? 0 : AnalyzeMPEGFile(data, path);
    if (result > 0) // the file became unreadable after its tag was read
        TFileError::Raise(result);
    const int seconds = other ? static_cast<int>(other->LengthMs / 1000) : data.Duration;
    page.Field[efAdd] = result == 0 ? FormatDurationColon(seconds) : std::string();

    const int level = folderPath.Level;
    if (level >= 3)
        page.Field[efFolder3] = folderPath.Caption[2];
    if (level >= 2)
        page.Field[efFolder2] = folderPath.Caption[1];
    page.Field[efFolder1] = level >= 1 ? folderPath.Caption[0] : genre;
    if (level == 0 && tags.Arrange) {
        std::string folders[3] = {genre, TrimBlanks(page.Field[efAuthor], 2), TrimBlanks(album, 2)};
        CloseFolderGaps(folders);
        for (int i = 0; i < 3; ++i)
            page.Field[efFolder1 + i] = std::move(folders[i]);
    }
    return result == 0 && (other || data.FileLength > 0);
}

std::string ImportFailureText(const std::string& path, const std::string& systemText)
{
    return "The file \"" + path + "\" could not be read: " + systemText;
}

std::string NoStreamMessage(const TImportResult& result)
{
    const size_t n = result.WithoutStream;
    if (n == 0)
        return {};
    std::string text =
        n == 1 ? "1 file has no MPEG audio stream and was added without its play time:"
               : std::to_string(n) + " files have no MPEG audio stream and were added without their play time:";
    for (const std::string& name : result.FirstWithoutStream)
        text += "\n" + name;
    if (n > result.FirstWithoutStream.size())
        text += "\nand " + std::to_string(n - result.FirstWithoutStream.size()) + " more.";
    return text;
}

TImportResult ImportFiles(TEntryPage& page, TTextTable& mainGrid, TMP3Info& mp3, const std::vector<std::string>& paths,
                          const TFolderPath& folderPath, const TImportProgress& progress, const TTagOptions& tags,
                          TTableChange* change)
{
    TImportResult result;
    page.Mode = emAdd;
    // Room for every new row at once: the row list grows by the new rows
    // only, instead of doubling.
    mainGrid.ReserveRows(mainGrid.RowCount() + static_cast<int>(paths.size()));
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
        CommitNewEntry(page, mainGrid, change);
        if (progress)
            progress(i + 1, paths.size());
    }
    return result;
}

} // namespace zarlo
