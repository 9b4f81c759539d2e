// What an export reads: the library table, the queue table, which of their
// rows to take, and the rule that turns a stored song path into the path
// written (the same rule that starts a song).
#pragma once

#include "common/TextTable.h"
#include "library/SongPath.h"
#include "common/Text.h"
#include "library/LibraryFile.h"
#include "library/FolderView.h"
#include "library/SongLocation.h"

#include <functional>
#include <string>

namespace zarlo {

// The rows an export takes; the values are those the settings file keeps
// for the choice (SAVEGRID). erNone: no choice made.
enum TExportRows { erNone = 0, erAll = 1, erSelected = 2, erQueue = 3 };

struct TExportSource {
    const TTextTable& Library; // the library: title, author, info, mark, path
    const TTextTable& Queue;   // the queue: same columns; a row with no title is no song
    TExportRows Rows = erAll;
    // ABSPATH, ALTDRIVE and the program's folder, for LocateSongFile.
    bool AbsPath = true;
    std::string AltDrive;
    std::string AppFolder;

    // The facts of the song at a row of the table exported (its length,
    // album) where the caller knows them; null, or no function: none.
    std::function<const TSong*(int row)> Facts = nullptr;

    std::string Resolve(const std::string& storedPath) const
    {
        return LocateSongFile(storedPath, AbsPath, AltDrive, AppFolder);
    }
};

} // namespace zarlo
