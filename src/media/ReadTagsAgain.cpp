/*
 * Reads songs' files again and merges the result into the library entries, keeping the user's
 * edits. For each row the stored song is compared with what its ID3v1 tag and file name alone
 * would have given, and only a title or author equal to that is replaced. RowsToReadAgain picks
 * the rows, ReadTagsAgain works through them, and ReadAgainMessage reports the missing and skipped
 * files. Changes of text go through the undo record, while the other facts are updated directly.
 */
#include "media/ReadTagsAgain.h"

#include "common/FileError.h"
#include "common/FileReader.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "common/Translate.h"
#include "media/ID3v1Tag.h"
#include "media/TagText.h"

namespace zarlo {

namespace {

// Title and author as an import that read the ID3v1 tag alone made them.
struct TPlainTexts {
    std::string Title, Author;
};
TPlainTexts ID3v1AloneTexts(const std::string& storedPath, const std::string& file, const std::string& charset)
{
    // One tag object per thread is reused from call to call; Read must come before its texts are
    // used.
    thread_local TID3v1Tag id3v1;
    id3v1.Read(file);
    TPlainTexts t;
    // The fallback takes its name from the stored path, not from the located file, since the
    // import saw the stored one: "Abc.mp3" gives "Abc".
    t.Title = id3v1.Title().empty() ? StripExtension(ExtractFileName(storedPath))
                                    : TagTextToUtf8(id3v1.Title(), charset);
    t.Author = TagTextToUtf8(id3v1.Artist(), charset);
    return t;
}

} // namespace

TSongReadAgain SongReadAgain(const TSong& stored, const std::string& file, const TTagOptions& tags)
{
    TSongReadAgain out;
    // With the stored song in place and Found still false, the early return already gives the
    // right answer for a missing file.
    out.Song = stored;
    if (!FileExists(file))
        return out;
    const TPlainTexts plain = ID3v1AloneTexts(stored.Path, file, tags.Charset);
    TTagOptions keepFolders = tags;
    keepFolders.Arrange = false;
    TSong song = SongFromFile(file, TFolderPath{}, keepFolders).Song;
    // The eight texts as stored, but a title or author the user never
    // changed takes what the tags say now.
    std::string title = std::move(song.Title), author = std::move(song.Author);
    // This overwrites all the texts, title and author included, so the new ones had to be moved
    // out beforehand.
    for (int col = 0; col < LibraryFieldCount; ++col)
        song.Text(col) = stored.Text(col);
    // A stored title "Abc" equal to the plain one takes the tag's title; one edited to "Abc
    // (live)" differs and stays.
    if (stored.Title == plain.Title)
        song.Title = std::move(title);
    if (stored.Author == plain.Author)
        song.Author = std::move(author);
    // The song from SongFromFile is a fresh one, so its identity and what listening taught must be
    // carried over by hand.
    song.Id = stored.Id;
    song.Added = stored.Added;
    song.PlayCount = stored.PlayCount;
    song.LastPlayed = stored.LastPlayed;
    song.Rating = stored.Rating;
    song.GainTrack = stored.GainTrack;
    song.GainAlbum = stored.GainAlbum;
    out.Song = std::move(song);
    out.Found = true;
    return out;
}

TReadAgainResult ReadTagsAgain(TLibrary& library, const std::vector<int>& rows,
                               const std::function<std::string(const std::string&)>& locate,
                               const TTagOptions& tags, TTableChange* change,
                               const std::function<bool(size_t, size_t)>& step)
{
    TReadAgainResult result;
    for (size_t i = 0; i < rows.size(); ++i) {
        const int r = rows[i];
        // A row outside the library is passed over without being counted or reported to step.
        if (r < 0 || r >= library.Count())
            continue;
        // A copy, because the cells of this row are changed below while the old texts are still
        // needed.
        const TSong stored = library.SongAt(r);
        try {
            // A TFileError leaves from here, before anything is written, so a skipped entry stays
            // wholly as it was.
            const TSongReadAgain again = SongReadAgain(stored, locate(stored.Path), tags);
            if (!again.Found) {
                result.Missing.push_back(stored.Path);
            } else {
                ++result.Read;
                const bool changed = again.Song.Title != stored.Title || again.Song.Author != stored.Author;
                result.Changed += changed ? 1 : 0;
                // The two texts are set with change so that they can be undone; UpdateFacts gets
                // no undo record.
                SetTableCell(library, r, lcTitle, again.Song.Title, change);
                SetTableCell(library, r, lcAuthor, again.Song.Author, change);
                library.UpdateFacts(r, again.Song);
            }
        } catch (const TFileError& e) {
            // Skipped counts every failure, but the increment comes after the comparison, so
            // exactly the first NamesKept are listed.
            if (result.Skipped++ < TImportResult::NamesKept)
                result.FirstSkipped.push_back({stored.Path, e.what()});
        }
        // Missing and unreadable files count as done too. Stopping keeps what has been updated so
        // far.
        if (step && !step(i + 1, rows.size()))
            break;
    }
    return result;
}

std::vector<int> RowsToReadAgain(const TLibrary& library, const TViewRows& view, const TFolderPath& path,
                                 int viewRow)
{
    std::vector<int> rows;
    if (library.IsEmpty())
        return rows;
    for (int r = 0; r < library.Count(); ++r)
        if (IsMarked(library.Text(lcMark, r)))
            rows.push_back(r);
    // Marked entries win over the view row. With none marked, a row out of the view returns the
    // still empty list.
    if (!rows.empty() || viewRow < 0 || viewRow >= view.RowCount())
        return rows;
    if (!IsFolderRow(view, viewRow)) {
        // A negative library row means the view row stands for no song, and the list stays empty.
        if (const int r = ViewLibraryRow(library, view, viewRow); r >= 0)
            rows.push_back(r);
        return rows;
    }
    const int level = path.Level;
    // The folder columns are reached by adding the level to lcFolder1, so a deeper level must not
    // go on to the comparison.
    if (level >= 3)
        return rows;
    const TCellText name = view.Cell(vcTitle, viewRow);
    for (int r = 0; r < library.Count(); ++r) {
        // The clicked folder's own column is compared first, then those above it. At level 1 the
        // second folder must equal the row's name and the first must equal Caption[0]; a folder of
        // the same name elsewhere is left out.
        bool inside = library.Text(lcFolder1 + level, r) == name;
        for (int i = 0; i < level && inside; ++i)
            inside = library.Text(lcFolder1 + i, r) == path.Caption[i];
        if (inside)
            rows.push_back(r);
    }
    return rows;
}

std::string ReadAgainMessage(const TReadAgainResult& result)
{
    std::string text;
    const size_t missing = result.Missing.size();
    if (missing > 0) {
        text = missing == 1 ? Tr("Import", "1 song file was not found; its entry stays as it was:")
                            : FillIn(Tr("Import", "%1 song files were not found; their entries stay as they were:"),
                                     {std::to_string(missing)});
        for (size_t i = 0; i < missing && i < TImportResult::NamesKept; ++i)
            text += "\n" + result.Missing[i];
        // Only the names beyond the limit are counted here: the total less those listed.
        if (missing > TImportResult::NamesKept)
            text += "\n" + FillIn(Tr("Import", "and %1 more."), {std::to_string(missing - TImportResult::NamesKept)});
    }
    if (result.Skipped > 0) {
        // The result of a folder import is borrowed to reuse its message; only the two fields
        // about skipped files are filled in.
        TFolderImportResult skipped;
        skipped.Skipped = result.Skipped;
        skipped.FirstSkipped = result.FirstSkipped;
        // A blank line parts the two messages, but only when the first one exists.
        text += (text.empty() ? "" : "\n\n") + SkippedMessage(skipped);
    }
    return text;
}

} // namespace zarlo
