// The Browse page's folder import: Add folder, dropped folders, and the
// names a file dialog could not hand over whole.
#include "app/pages/BrowsePage.h"

#include "app/ErrorGuard.h"
#include "common/Paths.h"
#include "common/Translate.h"
#include "export/PlaylistEntries.h"
#include "media/CueSongs.h"
#include "media/FolderImport.h"
#include "platform/Dialogs.h"
#include "platform/DropFiles.h"
#include "platform/WorkProgress.h"

#include <QCoreApplication>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>

namespace zarlo {

unsigned TBrowsePage::ImportThreads = FolderImportThreads;
TFolderScan (*TBrowsePage::WalkFolder)(const std::string&, const TSongFileTypes&,
                                       const TScanProgress&) = ScanSongFolder;

namespace {

bool IsFolder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// What a folder import found to add: nothing, or nothing new.
std::string NothingToAddText(const std::vector<std::string>& items, size_t found)
{
    if (found == 0)
        return items.size() == 1 ? FillIn(Tr("Zarlo", "No music files were found in \"%1\"."), {items[0]})
                                 : Tr("Zarlo", "No music files were found in the dropped folders.");
    return found == 1
               ? Tr("Zarlo", "The music file found is in the library already.")
               : FillIn(Tr("Zarlo", "The %1 music files found are in the library already."), {std::to_string(found)});
}

// The files named and the song files (types) below the folders named, in
// that order; what the walks could not use goes to result. Runs on the
// walk's own thread, so it touches nothing of the window: the count found
// so far and the stop request pass through the atomics.
std::vector<std::string> FilesToImport(const std::vector<std::string>& items, const TSongFileTypes& types,
                                       TFolderImportResult& result, std::atomic<size_t>& found,
                                       const std::atomic<bool>& stop)
{
    std::vector<std::string> files;
    for (const std::string& item : items) {
        if (stop)
            break;
        if (!IsFolder(item)) {
            files.push_back(item);
            continue;
        }
        const size_t before = found;
        TFolderScan scan = TBrowsePage::WalkFolder(item, types, [&](size_t n) {
            found = before + n;
            return !stop;
        });
        files.insert(files.end(), std::make_move_iterator(scan.Files.begin()),
                     std::make_move_iterator(scan.Files.end()));
        for (const TSkippedPath& s : scan.Skipped)
            result.NoteSkipped(s);
    }
    return files;
}

// The one message at the end of an import: the notice, the skipped paths,
// the files of a kind that cannot play, the files without a play time, then
// the CUE sheets read in charset.
std::string ImportEndMessage(const std::string& notice, const TFolderImportResult& result, const std::string& charset)
{
    std::string text = notice;
    for (const std::string& part : {SkippedMessage(result), RefusedMessage(result), NoStreamMessage(result.NoStream),
                                    EightBitSheetsMessage(result, charset)})
        if (!part.empty())
            text += (text.empty() ? "" : "\n\n") + part;
    return text;
}

} // namespace

std::vector<std::string> TBrowsePage::KeepNamesPassedWhole(const std::vector<std::string>& names)
{
    std::vector<std::string> kept;
    std::string lost;
    for (const std::string& n : names) {
        if (NameLostByDialog(n))
            lost += "\n" + n;
        else
            kept.push_back(n);
    }
    if (!lost.empty())
        Host.Dialogs().ShowMessage(Tr("Zarlo",
                                      "The file dialog could not pass on these names, which hold characters that are "
                                      "not UTF-8; they were not added. Drop them on the window instead:") +
                                   lost);
    return kept;
}

void TBrowsePage::AddFolder()
{
    if (S.QueueShown)
        return;
    const std::optional<std::string> folder =
        Host.Dialogs().ChooseFolder({Tr("Zarlo", "Add folder"), S.Settings.SongDialogFolder, "", ""});
    if (!folder)
        return;
    const std::vector<std::string> kept = KeepNamesPassedWhole({*folder});
    if (kept.empty())
        return;
    // The next folder dialog starts beside this folder.
    const std::string name =
        folder->size() > 1 && folder->back() == '/' ? folder->substr(0, folder->size() - 1) : *folder;
    S.Settings.SongDialogFolder = name == "/" ? name : ExtractFilePath(name);
    ImportFolders(kept);
}

void TBrowsePage::ImportDropped(const std::vector<std::string>& given)
{
    // Playlists among them are opened, as a playlist given to the program
    // is, once the other files are in: their songs play as the queue.
    std::vector<std::string> paths, lists;
    for (const std::string& p : given)
        (PlaylistKindOfName(p) != TPlaylistKind::None && !IsFolder(p) ? lists : paths).push_back(p);
    if (std::any_of(paths.begin(), paths.end(), IsFolder))
        ImportFolders(paths);
    else if (!paths.empty())
        ImportSongFiles(paths);
    if (!lists.empty())
        Host.OpenPlaylists(lists);
}

void TBrowsePage::ImportFolders(const std::vector<std::string>& items)
{
    if (FImporting || items.empty())
        return;
    // While folders are walked and files added, further drops are refused;
    // the view is rebuilt once at the end of an import, also after a
    // failure.
    FImporting = true;
    FDropTarget->SetAccept(false);
    bool imported = false;
    const auto finish = [this, &imported] {
        FImporting = false;
        FDropTarget->SetAccept(true);
        if (imported)
            Host.RefreshView();
    };
    TFolderImportResult result;
    std::string notice;
    {
        const TOnFailure restore(finish);
        // One window for both parts: the walk on a thread of its own
        // counts the files found, then the import counts the files done.
        TWorkProgress progress(window(), QCoreApplication::translate("Zarlo", "Looking for files"),
                               TWorkProgress::Uncounted, true);
        std::vector<std::string> files;
        std::atomic<size_t> found{0};
        std::atomic<bool> stop{false};
        // The song files and the CUE sheets beside them (a sheet takes the
        // place of the album file it names).
        std::string patterns = "*.cue";
        for (const std::string& ext : S.SongTypes.Extensions())
            patterns += ";*." + ext;
        const TSongFileTypes types = TSongFileTypes::FromPatterns(patterns);
        progress.RunOnThread([&] { files = FilesToImport(items, types, result, found, stop); },
                             [&] { return found.load(); }, [&] { stop = true; });
        if (progress.Cancelled()) {
            // Cancelled while looking: what the walk found is let go.
            finish();
            return;
        }
        // The folders walked become music folders, followed from now on.
        NoteMusicFolders(items);
        const size_t total = static_cast<size_t>(
            std::count_if(files.begin(), files.end(), [](const std::string& f) { return !IsCueSheetName(f); }));
        files = PreferCueSheets(PathsNotInLibrary(S.Library, files), S.Settings.LibCharset, false);
        if (files.empty())
            notice = NothingToAddText(items, total);
        else {
            imported = true;
            ChangeLibrary(TUndoKind::Import, [&](TTableChange* change) {
                progress.Restart(QCoreApplication::translate("Zarlo", "Adding files"), files.size());
                const TTagOptions tags{S.Settings.ID3v2, S.Settings.TagCharset, S.Settings.Arrange,
                                       S.Settings.LibCharset};
                result.Append(ImportFilesOnPool(
                    S.Entry, S.Library, files, S.FolderPath, tags, ImportThreads,
                    [&progress](size_t done, size_t) {
                        progress.Step(done);
                        return !progress.Cancelled();
                    },
                    change));
            });
        }
    }
    finish();
    if (const std::string text = ImportEndMessage(notice, result, S.Settings.LibCharset); !text.empty())
        Host.Dialogs().ShowMessage(text);
}

} // namespace zarlo
