// The window's one way into a library file: Load library, the start-up load
// of the last library, and the names and kinds of Save library. The kind of
// a file is recognised by its content; 8-bit texts of a .zlb file are made
// UTF-8 per the LIBCHARSET setting. Nothing here touches the caller's state
// until the whole file has been read and checked.
#pragma once

#include "library/Library.h"
#include "library/LibraryDatabase.h"
#include "library/LibraryFile.h"

#include <string>

namespace zarlo {

// A library read from a file: its songs and the kind the file was (Save
// library on it writes that kind back).
struct TLoadedLibrary {
    TLibrary Songs;
    TLibraryFormat Format = TLibraryFormat::Records;
    // The music folders a database keeps; a .zlb has none.
    TMusicFolderList MusicFolders;
};

// Reads the named library file whole: a file that starts with the SQLite
// header as a database, any other as .zlb records whose texts that are not
// valid UTF-8 are converted from charset (LIBCHARSET). Every failure throws
// TFileError whose text is LoadFailureText(fileName, what is wrong): a
// missing name, a folder, a FIFO or a device (nothing is opened that is no
// regular file), a damaged file, a read error, a lack of memory. The hidden
// temporary file that a killed save of fileName left beside it is removed
// first (RemoveLeftoverTemp), whether the file then loads or not.
TLoadedLibrary ReadAnyLibrary(const std::string& fileName, const std::string& charset);

// "Could not load the library <file>: <what>". A what that starts with the
// file's name (the loaders' own texts) is not given it twice: "<file>: x"
// gives "x", "<file> is x" gives "it is x".
std::string LoadFailureText(const std::string& fileName, const std::string& what);
// "Could not save the library to <file>: <what>", the same way.
std::string SaveFailureText(const std::string& fileName, const std::string& what);

// The save dialog's filters: both kinds, the given one first (it is
// preselected), then all files.
std::string LibrarySaveFilters(TLibraryFormat preferred);

// Where and how Save library as writes: a name that ends in a kind's
// extension (".zlb", ".zdb", any letter case) is saved as typed, as that
// kind, whatever filter is chosen, so a name's ending never contradicts its
// content. A name without one takes the chosen filter's kind and its
// extension ("songs" under the database filter -> "songs.zdb"); under any
// other filter (all files) it stays as typed and is saved as records.
struct TLibrarySaveTarget {
    std::string FileName;
    TLibraryFormat Format;
};
TLibrarySaveTarget LibrarySaveTarget(const std::string& typedName, const std::string& chosenFilter);

// SaveLibraryFile, with a failure's text made SaveFailureText(fileName, ...).
// A temporary file left by a killed save of fileName is gone afterwards, also
// when this save fails.
TLibrarySaveResult WriteAnyLibrary(const TLibrary& library, const std::string& fileName, TLibraryFormat format,
                                   const TMusicFolderList& musicFolders = {});

} // namespace zarlo
