// Reading the tags of songs already in the library again: a library made
// before the songs' facts were kept (a .zlb, a version-1 .zdb) gains them,
// and a song gains what a richer tag says, while what the user typed into
// an entry stays. Plain C++; runs on the user-interface thread, which alone
// changes the library.
#pragma once

#include "library/Library.h"
#include "library/UndoHistory.h"
#include "media/FolderImport.h"
#include "media/Import.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace zarlo {

// The song stored, read again from file (the path where the stored path
// leads): every fact the file's tags, stream and file give now (as an
// import reads them, see SongFromFile); what listening taught (play count,
// last played, rating, loudness) and the date added stay as stored. Of the
// eight texts only the title and the author may change, and only where
// they still hold what an import that read the ID3v1 tag alone made of the
// file (its ID3v1 text, or for the title the file's name): such a text the
// user never changed, and it takes the richer tag's text; an edited one
// stays, as do the info, mark, path and folders. Found is false, and the
// song the stored one, when no regular file is there. A file that exists
// but cannot be read throws TFileError with the system's text.
struct TSongReadAgain {
    TSong Song;
    bool Found = false;
};
TSongReadAgain SongReadAgain(const TSong& stored, const std::string& file, const TTagOptions& tags);

// What ReadTagsAgain did.
struct TReadAgainResult {
    size_t Read = 0;                  // entries read from their files
    size_t Changed = 0;               // of them, entries whose title or author changed
    std::vector<std::string> Missing; // stored paths of the entries whose file was not there
    size_t Skipped = 0;               // files that could not be read
    std::vector<TSkippedPath> FirstSkipped; // at most TImportResult::NamesKept
};

// Reads the entries at rows again (SongReadAgain), each from the file that
// locate gives for its stored path, in the order given; texts changed are
// noted in change (one undo step gives them back; the facts stay). A file
// that cannot be read is skipped and noted. step, when given, is called
// after each entry with the count done and the count of all; returning
// false stops there.
TReadAgainResult ReadTagsAgain(TLibrary& library, const std::vector<int>& rows,
                               const std::function<std::string(const std::string&)>& locate,
                               const TTagOptions& tags, TTableChange* change = nullptr,
                               const std::function<bool(size_t, size_t)>& step = {});

// The entries a read again takes: the selected ones when any entry is
// selected, else those of the current view row: its song, or every entry
// in its folder (below the current folder path, the folder names compared
// as they are stored). None for a blank row or a row out of the view.
std::vector<int> RowsToReadAgain(const TLibrary& library, const TViewRows& view, const TFolderPath& path,
                                 int viewRow);

// The message after a read again; "" when every entry was read.
std::string ReadAgainMessage(const TReadAgainResult& result);

} // namespace zarlo
