// The library following the disk while the program runs: walks of the
// music folders on a thread of their own (at start, after a load, every ten
// minutes where watching cannot serve, and when the watch asks for one),
// their changes committed on the user-interface thread in small batches,
// a turn of the event loop apart, so the window never waits long. The
// changes are no undo step (library/DiskChanges.h says how they meet the
// history). One walk at a time; a walk asked for meanwhile runs after it.
#pragma once

#include "library/DiskChanges.h"
#include "library/FolderWatch.h"
#include "media/LibraryCheck.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace zarlo {

struct TAppState;

class TDiskFollower : public QObject {
    Q_OBJECT
public:
    TDiskFollower(TAppState& state, QObject* parent = nullptr);
    ~TDiskFollower() override;

    // Changes committed a turn of the event loop at a time.
    static size_t BatchSize;
    // Where watching cannot serve, the folders are walked this often.
    static int WalkEveryMs;
    // The snapshot before a walk is taken this many rows a turn of the
    // event loop (a large library's would hold the window up otherwise).
    static int SnapshotRows;

    // Walks the music folders (and, with searchOnly, those folders for
    // moved songs) off this thread; the changes follow in batches.
    void Walk(std::vector<std::string> searchOnly = {});
    // The walk is let go: what it found is not applied (before a walk with
    // the progress window, which sees all).
    void CancelWalk();
    // CancelWalk, and the watch ends too (New library, Load library).
    void Forget();
    // Watches the music folders as they are now (again after they changed):
    // a change below them, once every file written is complete, starts a
    // walk. Where watching cannot serve, CannotWatch is told once and the
    // folders are walked every WalkEveryMs.
    void Watch();
    std::function<void(const std::string& text)> CannotWatch;
    bool Watching() const noexcept { return FWatch != nullptr; }
    const TFolderWatch* FolderWatch() const noexcept { return FWatch.get(); }
    bool Busy() const noexcept { return FSnapshot != nullptr || FThread.joinable() || FChanges != nullptr; }

    // After a batch was applied, with what it added; after the last one,
    // with the whole of the changes (for the window to show them).
    std::function<void()> BatchApplied;
    std::function<void(const TDiskChanges&)> WalkDone;

    // What a walk in the background is given now (the music folders, the
    // import's options; songs outside the folders are not looked up).
    TLibraryWalk WalkOfNow(std::vector<std::string> searchOnly) const;

private:
    TAppState& S;
    std::thread FThread;
    std::atomic<bool> FStop{false};
    std::unique_ptr<TDiskChanges> FChanges; // being applied
    size_t FApplied = 0;
    bool FWalkAgain = false;
    std::vector<std::string> FAgainSearchOnly;
    unsigned FGeneration = 0; // a Forget makes older walks' results stale
    QTimer FBatches;
    std::unique_ptr<TFolderWatch> FWatch;
    QTimer FEvery;
    // The snapshot being taken: the rows before FSnapshotRow are in it, of
    // the library as it was at FSnapshotVersion (a change starts it again).
    std::shared_ptr<std::vector<TKnownFile>> FSnapshot;
    int FSnapshotRow = 0;
    uint64_t FSnapshotVersion = 0;
    size_t FSnapshotMissing = 0;
    int FSnapshotRestarts = 0;
    std::vector<std::string> FSnapshotSearchOnly;
    QTimer FSlices;

    void StartSnapshot();
    void TakeSlice();
    void StartThread(std::shared_ptr<std::vector<TKnownFile>> known, std::vector<std::string> searchOnly);
    void Finished(unsigned generation, std::shared_ptr<TDiskChanges> changes);
    void ApplyBatch();
    void Join();
};

} // namespace zarlo
