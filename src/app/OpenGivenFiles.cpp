// The window's side of files handed to the program (command line, the
// desktop's "Open with", a second start of the program).
#include "app/GivenFiles.h"
#include "app/MainWindow.h"

#include "app/ErrorGuard.h"
#include "app/pages/BrowsePage.h"
#include "app/pages/PlayerPanel.h"
#include "common/FileReader.h"
#include "export/PlaylistReader.h"
#include "library/LibraryFile.h"
#include "media/Import.h"

#include <QApplication>
#include <QTimer>

namespace zarlo {

namespace {

std::string FileListText(const std::string& heading, const std::vector<std::string>& names)
{
    std::string text = heading;
    for (const std::string& n : names)
        text += "\n" + n;
    return text;
}

} // namespace

void TMainWindow::OpenGivenFiles(const std::vector<std::string>& paths)
{
    // While an import runs (its progress lets events through) or a dialog or
    // box waits for an answer, the library must not change under them: the
    // files are opened once they are done.
    if (FBrowse->Importing() || QApplication::activeModalWidget()) {
        QTimer::singleShot(250, this, [this, paths] { OpenGivenFiles(paths); });
        return;
    }
    // The window comes to the front for the files (a later start of the
    // program gives its files here).
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    const TGivenFiles given = SortGivenFiles(paths);
    const auto report = [this](const std::string& text) { ReportError(text); };
    if (!given.Missing.empty())
        ReportError(FileListText("These files were not found:", given.Missing));
    // One library at a time: the first one given is loaded.
    if (!given.Libraries.empty())
        RunGuarded([&] { FBrowse->LoadLibraryNamed(given.Libraries.front()); }, report);

    TPlayback& playback = FBrowse->PlayerPanel()->Playback();
    if (!given.Songs.empty()) {
        // The songs join the folder view; a queue shown gives way to it.
        if (FState.QueueShown)
            playback.ToggleQueueView();
        const int first = LibraryIsEmpty(FState.Library) ? 0 : FState.Library.Count();
        RunGuarded([&] { FBrowse->ImportSongFiles(given.Songs); }, report);
        // The first song given plays, unless a playlist given does.
        if (given.Playlists.empty() && !LibraryIsEmpty(FState.Library) && FState.Library.Count() > first) {
            TTextTable song(LibraryColCount);
            song.Row(0) = FState.Library.Texts().Row(first);
            playback.PlayQueue(song, false);
        }
    }

    if (given.Playlists.empty())
        return;
    // The playlists' songs, in their order, are played as the queue; they
    // are not added to the library.
    std::vector<std::string> songs, gone;
    RunGuarded(
        [&] {
            for (const std::string& list : given.Playlists)
                for (std::string& song : ReadPlaylistSongs(list))
                    (FileExists(song) ? songs : gone).push_back(std::move(song));
        },
        report);
    if (!gone.empty())
        ReportError(FileListText("These songs of the playlist were not found:", gone));
    if (songs.empty())
        return;
    TLibrary queue;
    RunGuarded(
        [&] {
            TEntryPage scratch;
            TFolderPath top;
            ResetFolderPath(top);
            ImportFiles(scratch, queue, FState.MP3, songs, top, {},
                        {FState.Settings.ID3v2, FState.Settings.TagCharset});
        },
        report);
    // The list shows the queue: the playlist's songs are in no folder.
    if (!LibraryIsEmpty(queue))
        playback.PlayQueue(queue.Texts(), true);
}

} // namespace zarlo
