// The Browse page and the disk: the music folders that Add folder and drops
// give, "Check library", "Find moved songs" and taking out the songs still
// missing, and the view kept in place while changes from the disk come in.
#include "app/pages/BrowsePage.h"

#include "app/DiskFollower.h"
#include "app/pages/FindAsYouType.h"
#include "common/Translate.h"
#include "library/FolderView.h"
#include "library/MusicFolders.h"
#include "library/ui/BrowseList.h"
#include "platform/Dialogs.h"
#include "platform/WorkProgress.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QTimer>

#include <sys/stat.h>

#include <atomic>

namespace zarlo {

namespace {

bool IsFolderPath(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "3 new, 2 moved, 1 changed, 1 missing" after a check, or that nothing
// changed.
std::string DiskChangesText(const TDiskChanges& c, size_t missing)
{
    if (c.Empty())
        return c.Seen == 1 ? Tr("Zarlo", "The library is as the disk is (1 song file looked at).")
                           : FillIn(Tr("Zarlo", "The library is as the disk is (%1 song files looked at)."),
                                    {std::to_string(c.Seen)});
    return FillIn(Tr("Zarlo", "Library checked: %1 new, %2 moved, %3 changed, %4 missing."),
                  {std::to_string(c.Added.size()), std::to_string(c.Moved.size()), std::to_string(c.Changed.size()),
                   std::to_string(missing)});
}

} // namespace

TDiskFollower& TBrowsePage::Follower()
{
    if (!FFollower) {
        FFollower = new TDiskFollower(S, this);
        FFollower->BatchApplied = [this] { ShowDiskChanges(); };
        FFollower->WalkDone = [this](const TDiskChanges&) {
            ShowDiskChanges();
            ShowLibraryChanged();
        };
        FFollower->CannotWatch = [this](const std::string& text) { Host.Dialogs().ShowMessage(text); };
    }
    return *FFollower;
}

void TBrowsePage::NoteMusicFolders(const std::vector<std::string>& items)
{
    // A .zlb library keeps no music folders and works as it always has.
    if (!S.LibraryFileName.empty() && S.LibraryFormat == TLibraryFormat::Records)
        return;
    bool added = false;
    for (const std::string& item : items)
        if (IsFolderPath(item) && AddMusicFolder(S.MusicFolders, item))
            added = true;
    if (added) {
        S.ChangedBesideHistory = true;
        Follower().Watch();
    }
}

void TBrowsePage::ForgetDisk()
{
    if (FFollower)
        FFollower->Forget();
    S.MusicFolders.clear();
    S.Missing.Clear();
    S.ChangedBesideHistory = false;
}

void TBrowsePage::WalkMusicFoldersSoon()
{
    QTimer::singleShot(0, this, [this] {
        Follower().Watch();
        Follower().Walk();
    });
}

void TBrowsePage::ShowDiskChanges()
{
    // The rows are built again where the user is, the current row and the
    // scroll position kept; the queue and a search result keep their rows
    // (the missing songs among them are drawn anew).
    if (S.QueueShown || (FFind && FFind->IsOpen())) {
        FList->viewport()->update();
        return;
    }
    const int row = FList->CurrentRow();
    const int top = FList->verticalScrollBar()->value();
    BuildView(S.Library, S.FolderPath, S.ViewRows);
    FList->Model().Reset();
    FList->SetCurrentRow(std::min(row, std::max(0, S.ViewRows.RowCount() - 1)));
    FList->verticalScrollBar()->setValue(top);
    ArrangeBrowseList();
}

TDiskChanges TBrowsePage::WalkWithProgress(const QString& caption, std::vector<std::string> searchOnly)
{
    // A walk running in the background is let go: this one sees all.
    Follower().CancelWalk();
    TWorkProgress progress(window(), caption, TWorkProgress::Uncounted, true);
    const std::vector<TKnownFile> known = KnownFilesOf(S.Library, S.Missing);
    TLibraryWalk walk = Follower().WalkOfNow(std::move(searchOnly));
    walk.CheckOutside = true;
    std::atomic<size_t> seen{0};
    std::atomic<bool> stop{false};
    TDiskChanges changes;
    progress.RunOnThread(
        [&] {
            changes = CheckLibraryFiles(known, walk, [&](size_t n) {
                seen = n;
                return !stop;
            });
        },
        [&] { return seen.load(); }, [&] { stop = true; });
    if (progress.Cancelled() || changes.Stopped)
        return {};
    progress.Restart(caption, changes.Count());
    for (size_t from = 0; from < changes.Count(); from += TDiskFollower::BatchSize) {
        ApplyDiskChanges(S.Library, S.Missing, changes, from, TDiskFollower::BatchSize);
        progress.Step(std::min(changes.Count(), from + TDiskFollower::BatchSize));
    }
    if (changes.ChangeTheLibrary())
        S.ChangedBesideHistory = true;
    ShowDiskChanges();
    ShowLibraryChanged();
    return changes;
}

void TBrowsePage::CheckLibrary()
{
    if (FImporting)
        return;
    const TDiskChanges changes = WalkWithProgress(QCoreApplication::translate("Zarlo", "Checking the library"), {});
    Host.Dialogs().ShowMessage(DiskChangesText(changes, MissingSongCount(S.Library, S.Missing)));
}

void TBrowsePage::FindMovedSongs()
{
    if (FImporting)
        return;
    const std::optional<std::string> folder = Host.Dialogs().ChooseFolder(
        {Tr("Zarlo", "Find moved songs: where else to look"), S.Settings.SongDialogFolder, "", ""});
    std::vector<std::string> searchOnly;
    if (folder)
        searchOnly.push_back(*folder);
    const TDiskChanges changes =
        WalkWithProgress(QCoreApplication::translate("Zarlo", "Looking for moved songs"), std::move(searchOnly));
    const size_t left = MissingSongCount(S.Library, S.Missing);
    const size_t found = changes.Moved.size();
    std::string text = found == 1 ? Tr("Zarlo", "1 moved song was found again.")
                                  : FillIn(Tr("Zarlo", "%1 moved songs were found again."), {std::to_string(found)});
    if (left == 0) {
        Host.Dialogs().ShowMessage(text);
        return;
    }
    text += "\n" + (left == 1 ? Tr("Zarlo", "1 song is still missing. Take it out of the library? Undo brings it "
                                            "back.")
                              : FillIn(Tr("Zarlo", "%1 songs are still missing. Take them out of the library? Undo "
                                                   "brings them back."),
                                       {std::to_string(left)}));
    if (Host.Dialogs().AskYesNo(text))
        RemoveMissingSongs();
}

void TBrowsePage::RemoveMissingSongs()
{
    if (MissingSongCount(S.Library, S.Missing) == 0)
        return;
    std::vector<char> drop(static_cast<size_t>(S.Library.Count()), 0);
    for (int r = 0; r < S.Library.Count(); ++r)
        drop[static_cast<size_t>(r)] = S.Missing.Contains(S.Library.IdAt(r)) ? 1 : 0;
    ChangeLibrary(TUndoKind::Delete, [&](TTableChange* change) { change->RemoveRows(S.Library, drop); });
    // An undo brings them back as they were: still missing.
    RefreshView();
}

} // namespace zarlo
