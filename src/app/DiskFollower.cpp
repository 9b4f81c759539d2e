// Walks of the music folders off the user-interface thread and their
// changes committed in batches (see DiskFollower.h).
#include "app/DiskFollower.h"

#include "app/AppState.h"

#include <QMetaObject>

namespace zarlo {

size_t TDiskFollower::BatchSize = 200;

TDiskFollower::TDiskFollower(TAppState& state, QObject* parent) : QObject(parent), S(state)
{
    FBatches.setInterval(0);
    connect(&FBatches, &QTimer::timeout, this, &TDiskFollower::ApplyBatch);
}

TDiskFollower::~TDiskFollower()
{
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
    return walk;
}

void TDiskFollower::Walk(std::vector<std::string> searchOnly)
{
    if (Busy()) {
        FWalkAgain = true;
        FAgainSearchOnly = std::move(searchOnly);
        return;
    }
    if (S.MusicFolders.empty() && searchOnly.empty() && S.Library.IsEmpty())
        return;
    FStop = false;
    const unsigned generation = FGeneration;
    // The snapshot is taken here, on this thread; the walk touches nothing else.
    auto known = std::make_shared<std::vector<TKnownFile>>(KnownFilesOf(S.Library, S.Missing));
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

void TDiskFollower::Forget()
{
    FStop = true;
    Join();
    ++FGeneration;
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
