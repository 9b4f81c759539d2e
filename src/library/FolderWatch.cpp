// The watch of the music folders over inotify (see FolderWatch.h).
#include "library/FolderWatch.h"

#include "common/Translate.h"

#include <atomic>
#include <cerrno>
#include <fstream>
#include <mutex>
#include <thread>
#include <unordered_map>

#ifdef __linux__
#include <dirent.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#endif

namespace zarlo {

std::chrono::milliseconds TFolderWatch::CompleteAfter{2000};
std::chrono::milliseconds TFolderWatch::Settle{200};
size_t TFolderWatch::MaxWatchesForTests = 0;

std::string WatchLimitText(long limit)
{
    // A negative limit, as SystemWatchLimit gives when it cannot read the value, shows as "?" in
    // place of %1.
    return FillIn(Tr("Zarlo", "Zarlo cannot watch all music folders: the system's limit of %1 watched folders "
                              "(fs.inotify.max_user_watches) is reached. Changes are found at start and every 10 "
                              "minutes instead. To raise the limit: sysctl fs.inotify.max_user_watches=524288 (as "
                              "root; in /etc/sysctl.d to keep it)."),
                  {limit < 0 ? std::string("?") : std::to_string(limit)});
}

long SystemWatchLimit()
{
    std::ifstream f("/proc/sys/fs/inotify/max_user_watches");
    long v = -1;
    // A failed extraction may overwrite v with 0, so the stream's state decides, not v itself.
    return f >> v ? v : -1;
}

#ifdef __linux__

namespace {

using TClock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds FreshQuiet{500};

// File systems that send no inotify events for changes made elsewhere.
bool SendsNoEvents(const std::string& folder)
{
    struct statfs fs;
    // A folder that cannot be queried is not ruled out here; adding the watch then decides.
    if (::statfs(folder.c_str(), &fs) != 0)
        return false;
    // The cast keeps values with the top bit set, such as 0xFF534D42, comparable where f_type is a
    // signed 32-bit type.
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969:     // NFS
    case 0x65735546: // FUSE
    case 0xFF534D42: // CIFS
    case 0xFE534D42: // SMB2
    case 0x01021997: // 9P
        return true;
    default: return false;
    }
}

} // namespace

// The constructor fills the folder map through WatchTree before the thread starts; from then on
// only the thread touches the maps, Dirty and LastEvent, so they need no lock. Run reads events,
// Take turns them into state, and Due decides when Changed is called. The two atomics are what
// other threads may read meanwhile.
struct TFolderWatch::TState {
    TCallbacks Callbacks;
    int Fd = -1, Wake = -1;
    std::thread Thread;
    std::unordered_map<int, std::string> Folders; // watch -> folder
    std::unordered_map<std::string, TClock::time_point> Writing; // files open for writing
    std::atomic<bool> NeedsWalking{false};
    std::atomic<size_t> Watches{0};
    bool Dirty = false, Told = false;
    TClock::time_point LastEvent;

    void Tell(const std::string& text)
    {
        // Set on every call and never cleared, while the text goes out only the first time. A call
        // from the constructor reaches CannotWatch on the constructing thread.
        NeedsWalking = true;
        if (!Told && Callbacks.CannotWatch)
            Callbacks.CannotWatch(text);
        Told = true;
    }

    // Watches folder and every folder below it. A folder that has just
    // appeared may hold files written before its watch was in place: they
    // count as being written until they are closed, or FreshQuiet passes
    // without a change (a change makes it CompleteAfter again).
    void WatchTree(const std::string& folder, bool fresh = false)
    {
        if (SendsNoEvents(folder)) {
            Tell(FillIn(Tr("Zarlo", "%1 lies on a file system that tells of no changes: it is looked at at start "
                                    "and every 10 minutes."),
                        {folder}));
            return;
        }
        constexpr uint32_t Mask = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_CREATE | IN_MODIFY |
                                  IN_DELETE_SELF | IN_ONLYDIR;
        const bool over = MaxWatchesForTests != 0 && Watches >= MaxWatchesForTests;
        const int wd = over ? -1 : inotify_add_watch(Fd, folder.c_str(), Mask & ~IN_ONLYDIR);
        if (wd < 0) {
            // ENOSPC is how inotify_add_watch reports that the user's watch limit is reached.
            if (over || errno == ENOSPC)
                Tell(WatchLimitText(over ? static_cast<long>(MaxWatchesForTests) : SystemWatchLimit()));
            return;
        }
        // inotify returns the same descriptor for a folder already watched, so one reached twice,
        // through overlapping music folders for instance, is counted once.
        if (Folders.emplace(wd, folder).second)
            ++Watches;
        // Listed only after the watch is in place: an entry that appears during the listing is
        // then listed, sends an event, or both, but is not lost between the two.
        DIR* d = ::opendir(folder.c_str());
        if (!d)
            return;
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            // This also skips "." and "..", which would make the recursion endless.
            if (name.empty() || name[0] == '.')
                continue;
            const std::string path = folder + "/" + name;
            struct stat st;
            if (e->d_type == DT_DIR || (e->d_type == DT_UNKNOWN && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)))
                WatchTree(path, fresh);
            else if (fresh) // one that is being written changes again soon
                Writing[path] = TClock::now() - CompleteAfter + std::min(CompleteAfter, FreshQuiet);
        }
        ::closedir(d);
    }

    void Take(const inotify_event& e)
    {
        const auto it = Folders.find(e.wd);
        // The kernel sends IN_IGNORED once a watch is gone, as after its folder was deleted; the
        // descriptor then names nothing.
        if (e.mask & IN_IGNORED) {
            if (it != Folders.end()) {
                Folders.erase(it);
                --Watches;
            }
            return;
        }
        if (it == Folders.end())
            return;
        const std::string path = it->second + "/" + (e.len ? e.name : "");
        // A created folder may be filling already, so its files count as being written; one moved
        // in brings its files as they are.
        if ((e.mask & IN_ISDIR) && (e.mask & (IN_CREATE | IN_MOVED_TO)))
            WatchTree(path, (e.mask & IN_CREATE) != 0);
        if (!(e.mask & IN_ISDIR)) {
            if (e.mask & (IN_CREATE | IN_MODIFY))
                Writing[path] = TClock::now();
            if (e.mask & (IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_FROM))
                Writing.erase(path);
        }
        // A file only opened and closed again changes nothing.
        if (e.mask & (IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_CREATE | IN_DELETE_SELF))
            Dirty = true;
        // Plain writes count here too, although they leave Dirty alone, so Settle runs from the
        // last event of any kind.
        LastEvent = TClock::now();
    }

    // True when the changes are to be told now: quiet for a moment, and no
    // file written within CompleteAfter that is still open.
    bool Due()
    {
        const auto now = TClock::now();
        if (!Dirty || now - LastEvent < Settle)
            return false;
        // Stops at the first file still too recent; entries dropped before it were complete and
        // need no second look.
        for (auto it = Writing.begin(); it != Writing.end();) {
            if (now - it->second < CompleteAfter)
                return false;
            it = Writing.erase(it); // unchanged long enough: complete
        }
        return true;
    }

    void Run()
    {
        alignas(inotify_event) char buf[64 * 1024];
        pollfd fds[2] = {{Fd, POLLIN, 0}, {Wake, POLLIN, 0}};
        for (;;) {
            // The 50 ms timeout lets Due run without new events, since both of its waits end by
            // time passing.
            if (::poll(fds, 2, 50) < 0 && errno != EINTR)
                return;
            if (fds[1].revents & POLLIN)
                return;
            if (fds[0].revents & POLLIN) {
                ssize_t n;
                // Fd is non-blocking, so the loop empties the queue and ends when read fails,
                // instead of hanging there.
                while ((n = ::read(Fd, buf, sizeof buf)) > 0)
                    for (char* p = buf; p < buf + n;) {
                        const auto* e = reinterpret_cast<const inotify_event*>(p);
                        Take(*e);
                        p += sizeof(inotify_event) + e->len;
                    }
            }
            if (Due()) {
                Dirty = false;
                if (Callbacks.Changed)
                    Callbacks.Changed();
            }
        }
    }
};

TFolderWatch::TFolderWatch(const std::vector<std::string>& folders, TCallbacks callbacks) : F(new TState)
{
    F->Callbacks = std::move(callbacks);
    F->Fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    F->Wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (F->Fd < 0 || F->Wake < 0) {
        F->Tell(WatchLimitText(SystemWatchLimit()));
        return;
    }
    for (const std::string& folder : folders)
        F->WatchTree(folder);
    F->Thread = std::thread([s = F.get()] { s->Run(); });
}

TFolderWatch::~TFolderWatch()
{
    if (F->Thread.joinable()) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(F->Wake, &one, sizeof one);
        // Waits for a running Changed to return, so a callback must not destroy the watch itself.
        // The descriptors are closed only afterwards, as the thread uses them until it ends.
        F->Thread.join();
    }
    if (F->Fd >= 0)
        ::close(F->Fd);
    if (F->Wake >= 0)
        ::close(F->Wake);
}

#else

// Without inotify NeedsWalking is true from the start, and the callbacks are dropped uncalled.
struct TFolderWatch::TState {
    std::atomic<bool> NeedsWalking{true};
    std::atomic<size_t> Watches{0};
};

TFolderWatch::TFolderWatch(const std::vector<std::string>&, TCallbacks) : F(new TState) {}
TFolderWatch::~TFolderWatch() = default;

#endif

bool TFolderWatch::NeedsWalking() const noexcept { return F->NeedsWalking; }
size_t TFolderWatch::Watches() const noexcept { return F->Watches; }

} // namespace zarlo
