// Importing song files: the entry fields of one file (tag, file name, play
// time, current folder) and the import of a list of files, each committed as
// a new entry. Plain C++; the window shows the progress and rebuilds the view.
#pragma once

#include "library/EntryPage.h"
#include "media/ID3v1Tag.h"
#include "media/TagText.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zarlo {

// Which tags an import reads, and how: with ReadID3v2 (the ID3V2 setting)
// the ID3v2 tag of an MP3 file is read too, and each of its fields wins
// over the ID3v1 tag's; without it the ID3v1 tag alone is read. Charset
// (TAGCHARSET) names the 8-bit character set of ID3v1 text (see
// TagTextToUtf8; empty: UTF-8 when valid, else Latin-1). With Arrange (the
// ARRANGE setting) a file imported at the top level goes to the folders
// genre, album artist (or author) and album of its tags.
struct TTagOptions {
    bool ReadID3v2 = true;
    std::string Charset;
    bool Arrange = false;
    // The 8-bit character set (an iconv name) of a CUE sheet not in UTF-8.
    std::string SheetCharset = "CP1252";
    // The song gets its file facts: size, time, audio identity and tag
    // digest (media/LibraryCheck.h). Off only to measure what they cost.
    bool FileFacts = true;
};

// Fills the page's fields for one file: the path as given; the title, the
// author and the genre from the file's tags as UTF-8, each from the ID3v2
// tag where it holds that field (when tags.ReadID3v2), else from the ID3v1
// tag; the title falls back to the file's name without extension; the play
// time ("m:s") when the analysis finds a stream, else empty; the folders of
// the current folder path, and at the top level the genre as folder 1
// ("Other" when no tag names one). With tags.Arrange, at the top level
// folder 2 is the album artist (the author when the tags name none) and
// folder 3 the album; an empty one leaves no gap: the album moves up to
// folder 2 when there is no artist. A missing file or a folder gives an
// entry too (name as title, genre "Other", no time). A file that exists but
// cannot be opened or read throws TFileError with the system's text; the
// fields are then left partly filled. Returns whether the analysis found an
// MPEG audio stream (a file of 5 bytes or less has none, though its play
// time reads "0:0"). A song file of another kind (ReadOtherSongFacts) takes
// its texts from its own tags and the play time from its stream, and gives
// true.
bool FillEntryFromFile(TEntryPage& page, TID3v1Tag& mp3, const std::string& path, const TFolderPath& folderPath,
                       const TTagOptions& tags = {});

// The song of one file, by the rules of FillEntryFromFile, without the Add
// page: title, author, info (the play time), path, mark "n" and folders,
// and the facts of its tags (album, album artist, track, disc, year,
// genre; empty or 0 where no tag names them), its stream (length in
// milliseconds, codec, bit rate, sample rate, channels, bits) and its file
// (size, modification time), with the time of the reading as the date
// added (none for a missing file). Stream says whether the analysis found
// an MPEG audio stream. Throws as FillEntryFromFile does. Safe to call on
// any thread (import threads make songs and hand them to the
// user-interface thread). Refused says why a file that exists is not a song the decoder module
// plays (a playlist, a video, a kind it does not open, or no stream at all
// in a file not named .mp3), in the user's language; empty for a song. A
// file named .mp3 is never refused: without a stream it is added without
// its play time, as it always was.
struct TFileSong {
    TSong Song;
    bool Stream = false;
    std::string Refused;
};
TFileSong SongFromFile(const std::string& path, const TFolderPath& folderPath, const TTagOptions& tags = {});

// Shows a song on the Add page: its path, title, author, info and folders.
void ShowSongOnPage(TEntryPage& page, const TSong& song);

// The message of a file that stopped an import.
std::string ImportFailureText(const std::string& path, const std::string& systemText);

// What an import could not use: the files in which no MPEG audio stream was
// found (empty, other data, cut short, or gone), added without their play
// time; their count and the first few names, in list order.
struct TImportResult {
    static constexpr size_t NamesKept = 5;
    size_t WithoutStream = 0;
    std::vector<std::string> FirstWithoutStream; // at most NamesKept
};

// The one message for the files an import added without a play time; ""
// when there were none.
std::string NoStreamMessage(const TImportResult& result);

// Called after each imported file with the count done and the count of all.
using TImportProgress = std::function<void(size_t done, size_t total)>;

// Imports the paths in list order: each path's song is read (SongFromFile)
// and appended as a new entry; the page's mode becomes add and it shows the
// last song added, as an import through the page would leave it. The view is
// not touched; the caller rebuilds it once afterwards. A file that cannot be
// read throws TFileError there: the entries of the paths before it stay in
// the table, that path and the ones after it are not added. The error's text
// is ImportFailureText of that path and the system's text; its code is the
// system's error number. Given a change, the entries added are noted there
// (one undo step for the whole import, also for the entries before a failure).
// Returns the files that were added without a play time.
TImportResult ImportFiles(TEntryPage& page, TLibrary& library, const std::vector<std::string>& paths,
                          const TFolderPath& folderPath, const TImportProgress& progress = {},
                          const TTagOptions& tags = {}, TTableChange* change = nullptr);

} // namespace zarlo
