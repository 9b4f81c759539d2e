// The state the window's pages share: the library table, the rows of the
// folder view, the folder path, the library's file name, the settings, the
// queue, the player, the Add page's entry, the tag reader and the library's
// undo history. TMainWindow owns one and outlives its pages; each page holds
// a reference.
#pragma once

#include "library/EntryPage.h"
#include "library/LibraryDatabase.h"
#include "library/LibraryFile.h"
#include "library/MissingSongs.h"
#include "library/FolderView.h"
#include "library/UndoHistory.h"
#include "media/SongFileTypes.h"
#include "player/PlayQueue.h"
#include "settings/Settings.h"
#include "common/TextTable.h"
#include "common/Text.h"

#include <string>
#include <vector>

namespace zarlo {

class TElPlayer;

struct TAppState {
    // The program's folder, with its trailing separator: the decoder
    // module, the settings file and the help folder are found here.
    std::string AppFolder;

    TLibrary Library;                    // the library
    TViewRows ViewRows;                  // rows the Browse list shows
    TPlayQueue Queue;                    // the play queue
    TFolderPath FolderPath;
    std::string LibraryFileName; // empty: the library has no file yet
    // The kind of the library's file: Save library writes it back as such.
    TLibraryFormat LibraryFormat = TLibraryFormat::Records;
    // The changes to Library that can be undone and redone. It also knows
    // whether the library is as it was last loaded, saved or made new: the
    // window's "changed" state (the title's mark) follows it.
    TUndoHistory History;
    bool LibraryChanged() const noexcept { return !History.IsAtSaved() || ChangedBesideHistory || Learned; }
    // Listening changed a song's counts since the library was last loaded,
    // saved or made new (no undo step: only a save keeps them, and only a
    // .zdb file holds them).
    bool Learned = false;
    TSettings Settings;
    // The Browse list shows the queue instead of the folder view.
    bool QueueShown = false;
    // The window's one player, set when the window is made, before its
    // pages; never null in the window (its module may still be missing).
    TElPlayer* Player = nullptr;

    // The Add page's fields and what its next commit does; the import
    // fills them too.
    TEntryPage Entry;
    // The files taken for songs by the folder import and the file dialogs:
    // what the player's module opens (set once it is loaded), MP3 alone
    // without one.
    TSongFileTypes SongTypes;
    // The settings file read at start-up and the one written at shutdown:
    // beside the program, or in the user's configuration folder when the
    // program's folder cannot be written. Found once, when the window is made.
    TSettingsPlace SettingsPlace;
    std::string SettingsFile() const { return SettingsPlace.WriteFile; }
    // The songs the tag page edits, set by the Browse page before it shows it.
    std::vector<TSongId> TagSongs;
    // The top level's view rows while the Browse list shows something
    // else: going back up takes them while the library is unchanged.
    TTopLevelRows TopLevelRows;

    // The library's music folders (kept in a .zdb; a .zlb library has none)
    // and the songs whose file was gone when the disk was last looked at.
    TMusicFolderList MusicFolders;
    TMissingSongs Missing;
    // Changes that are no undo step (from the disk, to the music folders)
    // since the library was last loaded, saved or made new.
    bool ChangedBesideHistory = false;
};

} // namespace zarlo
