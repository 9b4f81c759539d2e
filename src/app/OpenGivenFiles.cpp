// The window's side of files handed to the program (command line, the
// desktop's "Open with", a second start of the program). However many files
// are given, the window goes on answering: the files are looked at on a
// thread of their own, a folder is walked as Add folder walks it, and the
// songs are read on the import's reading threads, with the progress window
// once that takes a while; each message names the first few files only.
#include "app/GivenFiles.h"
#include "app/MainWindow.h"

#include "app/ErrorGuard.h"
#include "app/pages/BrowsePage.h"
#include "app/pages/PlayerPanel.h"
#include "common/Translate.h"
#include "export/PlaylistReader.h"
#include "export/PlaylistSongs.h"
#include "media/CueSongs.h"
#include "media/FolderImport.h"
#include "platform/WorkProgress.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <iterator>

namespace zarlo {

namespace {

// The first library entry whose stored path is path, byte for byte (as
// PathsNotInLibrary compares); -1 for none.
int LibraryRowOfPath(const TLibrary& library, const std::string& path)
{
    return library.IsEmpty() ? -1 : library.FindPath(path);
}

// The library entry of a given song file: the entry of its path; for a CUE
// sheet (whose tracks are entries of the album file it names, no entry
// having the sheet's own path) the entry of its first track. -1 for none.
int LibraryRowOfGivenSong(const TLibrary& library, const std::string& path, const std::string& charset)
{
    if (!IsCueSheetName(path))
        return LibraryRowOfPath(library, path);
    const std::optional<TCueFirstTrack> first = CueSheetFirstTrack(path, charset);
    if (!first)
        return -1;
    const int from = LibraryRowOfPath(library, first->AudioPath);
    if (from < 0)
        return -1;
    TSong facts;
    for (int row = from; row < library.Count(); ++row) {
        if (library.Text(lcPath, row) != first->AudioPath)
            continue;
        facts.StartMs = 0;
        library.ReadFacts(row, facts);
        if (facts.StartMs == first->StartMs)
            return row;
    }
    return -1;
}

} // namespace

void TMainWindow::OpenGivenFiles(const std::vector<std::string>& paths)
{
    // While files are opened or imported (the progress lets events through)
    // or a dialog or box waits for an answer, the library must not change
    // under them: the files are opened once they are done.
    if (FOpeningGiven || FBrowse->Importing() || QApplication::activeModalWidget()) {
        QTimer::singleShot(250, this, [this, paths] { OpenGivenFiles(paths); });
        return;
    }
    // The window comes to the front for the files (a later start of the
    // program gives its files here).
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    FOpeningGiven = true;
    struct TOpened {
        bool& Flag;
        ~TOpened() { Flag = false; }
    } opened{FOpeningGiven};

    const auto report = [this](const std::string& text) { ReportError(text); };
    TGivenFiles given;
    TPlaylistSongs listed;
    bool cancelled = false;
    RunGuarded([&] { cancelled = !CheckGivenFiles(paths, given, listed); }, report);
    if (cancelled)
        return;
    if (!given.Missing.empty())
        ReportError(FileListText(Tr("Zarlo", "These files were not found:"), given.Missing));
    // One library at a time: the first one given is loaded.
    if (!given.Libraries.empty())
        RunGuarded([&] { FBrowse->LoadLibraryNamed(given.Libraries.front()); }, report);

    // The first song given plays, unless a playlist given does.
    if (!given.Songs.empty() || !given.Folders.empty())
        ImportGivenSongs(given, given.Playlists.empty());

    for (const std::string& failure : listed.Failures)
        ReportError(failure);
    if (!listed.Gone.empty())
        ReportError(FileListText(Tr("Zarlo", "These songs of the playlist were not found:"), listed.Gone));
    if (!listed.Found.empty())
        PlayPlaylistSongs(listed.Found, listed.FoundNames);
}

void TMainWindow::ImportGivenSongs(const TGivenFiles& given, bool play)
{
    // The songs join the folder view; a queue shown gives way to it.
    TPlayback& playback = FBrowse->PlayerPanel()->Playback();
    if (FState.QueueShown)
        playback.ToggleQueueView();
    const auto report = [this](const std::string& text) { ReportError(text); };
    // A song already in the library (the same path) is not added again, nor
    // a CUE sheet whose first track is there.
    std::vector<std::string> items = PathsNotInLibrary(FState.Library, given.Songs);
    std::erase_if(items, [this](const std::string& p) {
        return IsCueSheetName(p) && LibraryRowOfGivenSong(FState.Library, p, FState.Settings.LibCharset) >= 0;
    });
    if (given.Folders.empty()) {
        RunGuarded([&] { FBrowse->ImportSongFiles(items); }, report);
    } else {
        // As a drop of files and folders: the folders are walked on a
        // thread of their own under the progress window (Cancel adds
        // nothing), then the files and the folders' new MP3 files are
        // imported as one undo step.
        items.insert(items.end(), given.Folders.begin(), given.Folders.end());
        RunGuarded([&] { FBrowse->ImportFolders(items); }, report);
    }
    // The first song given plays from its library entry, new or there
    // before (a song that could not be read has none).
    if (!play || given.Songs.empty())
        return;
    const int row = LibraryRowOfGivenSong(FState.Library, given.Songs.front(), FState.Settings.LibCharset);
    if (row >= 0) {
        TPlayQueue song;
        song.AddLibrarySong(FState.Library, row);
        playback.PlayQueue(song, false);
    }
}

bool TMainWindow::CheckGivenFiles(const std::vector<std::string>& paths, TGivenFiles& given, TPlaylistSongs& listed)
{
    // Each file is looked at (a library is told by its first bytes) and each
    // playlist's songs looked for on a thread of their own; Cancel opens
    // nothing.
    TWorkProgress progress(this, QCoreApplication::translate("Zarlo", "Checking files"), TWorkProgress::Uncounted,
                           true);
    std::atomic<size_t> checked{0};
    std::atomic<bool> stop{false};
    const TListReading reading{FState.Settings.AltDrive, FState.Settings.LibCharset};
    progress.RunOnThread(
        [&] {
            given = SortGivenFiles(paths, &checked, &stop);
            listed = ReadGivenPlaylists(given.Playlists, checked, stop, reading);
        },
        [&] { return checked.load(); }, [&] { stop = true; });
    return !progress.Cancelled();
}

void TMainWindow::PlayPlaylistSongs(const std::vector<std::string>& songs, const std::vector<std::string>& names)
{
    // Each song is matched to the library entry naming its file (by the
    // song-location rules); the songs no entry names are added first, as
    // Add file(s) adds them (one undo step, into the folder shown). A song
    // that could not be added is left out of the queue.
    TPlayback& playback = FBrowse->PlayerPanel()->Playback();
    if (FState.QueueShown)
        playback.ToggleQueueView();
    TLibraryPaths paths(FState.Library, FState.Settings.AbsPath, FState.Settings.AltDrive, FState.AppFolder);
    const std::vector<std::string> missing = paths.Missing(songs);
    if (!missing.empty()) {
        const int before = LibraryIsEmpty(FState.Library) ? 0 : FState.Library.Count();
        RunGuarded([&] { FBrowse->ImportSongFiles(missing); }, [this](const std::string& text) { ReportError(text); });
        paths.AddEntries(before);
    }
    TPlayQueue queue;
    // The names tell the tracks of one album file apart.
    const std::vector<int> rows = paths.Rows(songs, names);
    queue.Reserve(static_cast<int>(rows.size()));
    for (int row : rows)
        queue.AddLibrarySong(FState.Library, row);
    // The list shows the queue: the playlist's songs in its order.
    if (!queue.Empty())
        playback.PlayQueue(queue, true);
}

} // namespace zarlo
