// Walks of the music folders off the user-interface thread and their
// changes committed in batches (see DiskFollower.h).
#include "app/DiskFollower.h"

#include "app/AppState.h"

#include <QMetaObject>

namespace zarlo {

size_t TDiskFollower::BatchSize = 200;
int TDiskFollower::WalkEveryMs = 10 * 60 * 1000;
int TDiskFollower::SnapshotRows = 10000;

TDiskFollower::TDiskFollower(TAppState& state, QObject* parent) : QObject(parent), S(state)
{
    FBatches.setInterval(0);
    connect(&FBatches, &QTimer::timeout, this, &TDiskFollower::ApplyBatch);
    connect(&FEvery, &QTimer::timeout, this, [this] { Walk(); });
    FSlices.setInterval(0);
    connect(&FSlices, &QTimer::timeout, this, &TDiskFollower::TakeSlice);
}

TDiskFollower::~TDiskFollower()
{
    FWatch.reset(); // its thread calls back no more
    FStop = true;
    Join();
}

void TDiskFollower::Join()
{
    if (FThread.joinable())
        FThread.join();
}

TLibraryWalk TDiskFollower::WalkOfNow(std::vector<std::string> searchOnly) const
{
    TLibraryWalk walk;
    walk.Folders = S.MusicFolders;
    walk.SearchOnly = std::move(searchOnly);
    walk.Types = S.SongTypes;
    walk.Tags = {S.Settings.ID3v2, S.Settings.TagCharset, S.Settings.Arrange};
    walk.LearnFacts = S.LibraryFileName.empty() || S.LibraryFormat == TLibraryFormat::Database;
    // In the background only the music folders are followed; a library
    // without them works as it always has. Check library and Find moved
    // songs look up the other songs' files too.
    walk.CheckOutside = false;
    return walk;
}

void TDiskFollower::Walk(std::vector<std::string> searchOnly)
{
    if (Busy()) {
        FWalkAgain = true;
        FAgainSearchOnly = std::move(searchOnly);
        return;
    }
    if (S.MusicFolders.empty() && searchOnly.empty())
        return; // nothing is followed
    FSnapshotSearchOnly = std::move(searchOnly);
    FSnapshotRestarts = 0;
    StartSnapshot();
    TakeSlice(); // a small library's snapshot is taken at once
}

void TDiskFollower::StartSnapshot()
{
    FSnapshot = std::make_shared<std::vector<TKnownFile>>();
    FSnapshot->reserve(static_cast<size_t>(S.Library.Count()));
    FSnapshotRow = 0;
    FSnapshotVersion = S.Library.Version();
    FSnapshotMissing = S.Missing.Count();
}

void TDiskFollower::TakeSlice()
{
    if (!FSnapshot) {
        FSlices.stop();
        return;
    }
    // The library changed between slices: the rows taken may have moved.
    // After a few such starts the rest is taken at once, so that a library
    // that keeps changing is walked all the same.
    if (S.Library.Version() != FSnapshotVersion || S.Missing.Count() != FSnapshotMissing) {
        ++FSnapshotRestarts;
        StartSnapshot();
    }
    const int count = S.Library.Count();
    const int to = FSnapshotRestarts >= 3 ? count : std::min(count, FSnapshotRow + std::max(1, SnapshotRows));
    AppendKnownFiles(S.Library, S.Missing, FSnapshotRow, to, *FSnapshot);
    FSnapshotRow = to;
    if (FSnapshotRow < count) {
        if (!FSlices.isActive())
            FSlices.start();
        return;
    }
    FSlices.stop();
    StartThread(std::move(FSnapshot), std::move(FSnapshotSearchOnly));
}

void TDiskFollower::StartThread(std::shared_ptr<std::vector<TKnownFile>> known, std::vector<std::string> searchOnly)
{
    FStop = false;
    const unsigned generation = FGeneration;
    // The snapshot was taken on this thread; the walk touches nothing else.
    auto walk = std::make_shared<TLibraryWalk>(WalkOfNow(std::move(searchOnly)));
    FThread = std::thread([this, generation, known, walk] {
        auto changes = std::make_shared<TDiskChanges>();
        try {
            *changes = CheckLibraryFiles(*known, *walk, [this](size_t) { return !FStop.load(); });
        } catch (...) {
            changes->Stopped = true; // no memory: nothing of it is applied
        }
        QMetaObject::invokeMethod(this, [this, generation, changes] { Finished(generation, changes); },
                                  Qt::QueuedConnection);
    });
}

void TDiskFollower::Watch()
{
    FWatch.reset();
    FEvery.stop();
    if (S.MusicFolders.empty())
        return;
    TFolderWatch::TCallbacks callbacks;
    // Both come on the watch's thread: the work is done on this one.
    callbacks.Changed = [this] { QMetaObject::invokeMethod(this, [this] { Walk(); }, Qt::QueuedConnection); };
    callbacks.CannotWatch = [this](const std::string& text) {
        QMetaObject::invokeMethod(
            this,
            [this, text] {
                FEvery.start(WalkEveryMs);
                if (CannotWatch)
                    CannotWatch(text);
            },
            Qt::QueuedConnection);
    };
    FWatch = std::make_unique<TFolderWatch>(S.MusicFolders, std::move(callbacks));
}

void TDiskFollower::Forget()
{
    FWatch.reset();
    FEvery.stop();
    CancelWalk();
}

void TDiskFollower::CancelWalk()
{
    FStop = true;
    Join();
    ++FGeneration;
    FSnapshot.reset();
    FSlices.stop();
    FChanges.reset();
    FBatches.stop();
    FWalkAgain = false;
}

void TDiskFollower::Finished(unsigned generation, std::shared_ptr<TDiskChanges> changes)
{
    Join();
    if (generation != FGeneration || changes->Stopped) {
        if (generation == FGeneration && FWalkAgain) {
            FWalkAgain = false;
            Walk(std::move(FAgainSearchOnly));
        }
        return;
    }
    FChanges = std::make_unique<TDiskChanges>(std::move(*changes));
    FApplied = 0;
    FBatches.start();
}

void TDiskFollower::ApplyBatch()
{
    if (!FChanges) {
        FBatches.stop();
        return;
    }
    const TAppliedChanges done = ApplyDiskChanges(S.Library, S.Missing, *FChanges, FApplied, BatchSize);
    FApplied += BatchSize;
    // What the file keeps changed (marking songs missing changes no file).
    if (done.Applied > 0 && FChanges->ChangeTheLibrary())
        S.ChangedBesideHistory = true;
    if (BatchApplied && FApplied < FChanges->Count())
        BatchApplied();
    if (FApplied < FChanges->Count())
        return;
    FBatches.stop();
    const std::unique_ptr<TDiskChanges> changes = std::move(FChanges);
    if (WalkDone)
        WalkDone(*changes);
    if (FWalkAgain) {
        FWalkAgain = false;
        Walk(std::move(FAgainSearchOnly));
    }
}

} // namespace zarlo
