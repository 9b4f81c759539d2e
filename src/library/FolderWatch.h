// Watching the music folders while the program runs (Linux inotify): one
// watch per folder, new folders watched as they appear. The watch does not
// read songs: it tells when something below the folders changed and every
// file written meanwhile is complete (closed after writing, or unchanged
// for CompleteAfter), and the caller then walks the folders by size and
// time (media/LibraryCheck.h), which finds moves, renames, new and deleted
// files alike. Where watching cannot serve (the system's watch limit
// reached, a network or FUSE file system that sends no events) it says so,
// and the caller walks the folders every ten minutes instead.
// Plain C++; the watch runs on a thread of its own and calls back there.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zarlo {

class TFolderWatch {
public:
    // A file being written counts as complete after this long unchanged.
    static std::chrono::milliseconds CompleteAfter;
    // Quiet time after the last event before Changed is called (a burst of
    // changes gives one call).
    static std::chrono::milliseconds Settle;
    // For tests: a watch past this many fails as at the system's limit
    // (0: only the system's limit counts).
    static size_t MaxWatchesForTests;

    struct TCallbacks {
        // Something below the folders changed, and nothing is being written.
        std::function<void()> Changed;
        // Watching cannot serve all folders: the text says why, once.
        std::function<void(const std::string& text)> CannotWatch;
    };

    // Starts watching the folders (and every folder below them).
    TFolderWatch(const std::vector<std::string>& folders, TCallbacks callbacks);
    ~TFolderWatch();
    TFolderWatch(const TFolderWatch&) = delete;
    TFolderWatch& operator=(const TFolderWatch&) = delete;

    // True when some folder is not watched (limit reached, a file system
    // without events): the caller walks the folders from time to time.
    bool NeedsWalking() const noexcept;
    // Folders watched now.
    size_t Watches() const noexcept;

private:
    struct TState;
    std::unique_ptr<TState> F;
};

// The message when the system's watch limit is reached: the limit and how
// to raise it.
std::string WatchLimitText(long limit);
// The system's limit of inotify watches per user, -1 when unknown.
long SystemWatchLimit();

} // namespace zarlo
