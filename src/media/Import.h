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

// Which tags an import reads, and how: with ReadID3v2 (the ID3V2 setting) a
// file without an ID3v1 tag gives its ID3v2 tag's title, author and genre;
// Charset (TAGCHARSET) names the 8-bit character set of ID3v1 text (see
// TagTextToUtf8; empty: UTF-8 when valid, else Latin-1). With Arrange (the
// ARRANGE setting) a file imported at the top level goes to the folders
// genre, author and album of its tag.
struct TTagOptions {
    bool ReadID3v2 = true;
    std::string Charset;
    bool Arrange = false;
    // The song gets its file facts: size, time, audio identity and tag
    // digest (media/LibraryCheck.h). Off only to measure what they cost.
    bool FileFacts = true;
};

// Fills the page's fields for one file: the path as given; the title from
// the ID3v1 tag, or the file's name without extension when the tag has none;
// the author from the tag, as UTF-8; the play time ("m:s") when the analysis
// finds a stream, else empty; the folders of the current folder path, and at
// the top level the tag's genre as folder 1 ("Other" without a tag). A file
// with no ID3v1 tag but an ID3v2 tag with a title takes title, author and
// genre from that tag instead (when tags.ReadID3v2). With tags.Arrange, at
// the top level folder 2 is the author and folder 3 the album (ID3v1, or
// TALB of the ID3v2 tag read instead); an empty one leaves no gap: the
// album moves up to folder 2 when there is no author. A missing file or a
// folder gives an entry too (name as title, genre "Other", no time). A file
// that exists but cannot be opened or read throws TFileError with the
// system's text; the fields are then left partly filled. Returns whether
// the analysis found an MPEG audio stream (a file of 5 bytes or less has
// none, though its play time reads "0:0"). A song file of another kind
// (ReadOtherSongFacts) takes title, author, genre and album from its own
// tags and the play time from its stream, and gives true.
bool FillEntryFromFile(TEntryPage& page, TID3v1Tag& mp3, const std::string& path, const TFolderPath& folderPath,
                       const TTagOptions& tags = {});

// The song of one file, by the rules of FillEntryFromFile, without the Add
// page: title, author, info (the play time), path, mark "n" and folders;
// Stream says whether the analysis found an MPEG audio stream. Throws as
// FillEntryFromFile does. Safe to call on any thread (import threads make
// songs and hand them to the user-interface thread).
struct TFileSong {
    TSong Song;
    bool Stream = false;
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

// Imports the paths in list order: the page's mode becomes add, and each path
// is filled in (FillEntryFromFile) and appended as a new entry. The view is
// not touched; the caller rebuilds it once afterwards. A file that cannot be
// read throws TFileError there: the entries of the paths before it stay in
// the table, that path and the ones after it are not added. The error's text
// is ImportFailureText of that path and the system's text; its code is the
// system's error number. Given a change, the entries added are noted there
// (one undo step for the whole import, also for the entries before a failure).
// Returns the files that were added without a play time.
TImportResult ImportFiles(TEntryPage& page, TLibrary& library, TID3v1Tag& mp3, const std::vector<std::string>& paths,
                          const TFolderPath& folderPath, const TImportProgress& progress = {},
                          const TTagOptions& tags = {}, TTableChange* change = nullptr);

} // namespace zarlo
