// The walk that finds what changed on the disk (see LibraryCheck.h).
#include "media/LibraryCheck.h"

#include "common/FileError.h"
#include "media/AudioIdentity.h"

#include <sys/stat.h>

#include <unordered_map>
#include <unordered_set>

namespace zarlo {

namespace {

bool StatFile(const std::string& path, int64_t& size, int64_t& mtime)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    size = st.st_size;
    mtime = st.st_mtim.tv_sec;
    return true;
}

// The key of an audio identity in a hash map.
struct TIdentityKey {
    uint64_t Hash;
    int64_t Bytes;
    bool operator==(const TIdentityKey&) const = default;
};
struct TIdentityHash {
    size_t operator()(const TIdentityKey& k) const noexcept { return k.Hash ^ static_cast<size_t>(k.Bytes); }
};

// A file no song has, found by the walk.
struct TNewFile {
    TFileFacts File;
    TAudioIdentity Identity;
    bool SearchOnly;
};

// The walk itself, its state in one place.
class TLibraryChecker {
public:
    TLibraryChecker(const std::vector<TKnownFile>& known, const TLibraryWalk& walk, const TScanProgress& progress)
        : FKnown(known), FWalk(walk), FProgress(progress), FSeen(known.size(), 0)
    {
        for (size_t i = 0; i < known.size(); ++i)
            FByPath.emplace(known[i].Path, i);
    }

    TDiskChanges Run()
    {
        for (const std::string& folder : FWalk.Folders)
            if (!WalkFolder(folder, false))
                return Stop();
        for (const std::string& folder : FWalk.SearchOnly)
            if (!WalkFolder(folder, true))
                return Stop();
        if (FWalk.CheckOutside)
            LookUpOutside();
        MatchMoved();
        return std::move(FOut);
    }

private:
    const std::vector<TKnownFile>& FKnown;
    const TLibraryWalk& FWalk;
    const TScanProgress& FProgress;
    std::unordered_map<std::string, size_t> FByPath;
    std::vector<char> FSeen; // per known song: its file is where it was
    std::vector<TNewFile> FNew;
    std::unordered_set<std::string> FNewPaths;
    TDiskChanges FOut;

    TDiskChanges Stop()
    {
        TDiskChanges stopped;
        stopped.Stopped = true;
        return stopped;
    }

    // Walks one folder; false when the caller stopped the walk.
    bool WalkFolder(const std::string& folder, bool searchOnly)
    {
        TFolderScan scan = ScanSongFolder(folder, FWalk.Types, FProgress);
        if (scan.Stopped)
            return false;
        for (const std::string& path : scan.Files) {
            if (FProgress && !FProgress(FOut.Seen))
                return false;
            ++FOut.Seen;
            TFileFacts facts{path, 0, 0};
            if (!StatFile(path, facts.Size, facts.Mtime))
                continue;
            if (const auto it = FByPath.find(path); it != FByPath.end())
                Present(it->second, facts);
            else if (FNewPaths.insert(path).second)
                NewFile(std::move(facts), searchOnly);
        }
        return true;
    }

    // The song's file is at its path: unchanged, changed, or back.
    void Present(size_t i, const TFileFacts& facts)
    {
        const TKnownFile& k = FKnown[i];
        if (FSeen[i])
            return;
        FSeen[i] = 1;
        const bool unknown = k.Size == 0 && k.AudioBytes == 0;
        const bool unchanged =
            (k.Size == facts.Size && k.Mtime == facts.Mtime && k.AudioBytes > 0) || (unknown && !FWalk.LearnFacts);
        if (unchanged) {
            if (k.Missing)
                FOut.Back.push_back(k.Id);
            return;
        }
        ++FOut.Read;
        try {
            // A song whose file facts were never known only learns them;
            // one whose file changed since is read again whole.
            TSong s;
            if (unknown) {
                s.Path = k.Path;
                ReadFileFacts(s);
                FOut.Changed.push_back({k.Id, std::move(s), true});
            } else
                FOut.Changed.push_back({k.Id, SongOfFile(k.Path, FWalk.Tags), false});
        } catch (const TFileError&) {
            // Unreadable for now (being written, no permission): left as it is.
            if (k.Missing)
                FOut.Back.push_back(k.Id);
        }
    }

    void NewFile(TFileFacts facts, bool searchOnly)
    {
        TAudioIdentity id;
        try {
            id = ReadAudioIdentity(facts.Path);
        } catch (const TFileError&) {
            return;
        }
        FNew.push_back({std::move(facts), id, searchOnly});
    }

    void LookUpOutside()
    {
        for (size_t i = 0; i < FKnown.size(); ++i) {
            if (FSeen[i] || InMusicFolders(FWalk.Folders, FKnown[i].Path))
                continue;
            TFileFacts facts{FKnown[i].Path, 0, 0};
            if (StatFile(facts.Path, facts.Size, facts.Mtime))
                Present(i, facts);
        }
    }

    // Songs not seen whose audio is at a new path are moved; the other new
    // files are added, the other songs not seen are gone.
    // A song not seen whose file was looked for: inside the walked folders,
    // or anywhere when songs outside are looked up; and one known missing.
    bool LookedFor(size_t i) const
    {
        return FKnown[i].Missing || FWalk.CheckOutside || InMusicFolders(FWalk.Folders, FKnown[i].Path);
    }

    void MatchMoved()
    {
        std::unordered_multimap<TIdentityKey, size_t, TIdentityHash> unseen;
        for (size_t i = 0; i < FKnown.size(); ++i)
            if (!FSeen[i] && FKnown[i].AudioBytes > 0 && LookedFor(i))
                unseen.emplace(TIdentityKey{FKnown[i].AudioHash, FKnown[i].AudioBytes}, i);
        for (TNewFile& f : FNew) {
            const auto it = f.Identity.Known() ? unseen.find({f.Identity.Hash, f.Identity.Bytes}) : unseen.end();
            if (it != unseen.end()) {
                FSeen[it->second] = 1;
                FOut.Moved.push_back({FKnown[it->second].Id, std::move(f.File)});
                unseen.erase(it);
            } else if (!f.SearchOnly)
                AddNew(f.File.Path);
        }
        for (size_t i = 0; i < FKnown.size(); ++i)
            if (!FSeen[i] && !FKnown[i].Missing && LookedFor(i))
                FOut.Gone.push_back(FKnown[i].Id);
    }

    void AddNew(const std::string& path)
    {
        ++FOut.Read;
        try {
            FOut.Added.push_back(SongOfFile(path, FWalk.Tags));
        } catch (const TFileError&) {
            // Unreadable for now: the next walk tries again.
        }
    }
};

} // namespace

void ReadFileFacts(TSong& song)
{
    int64_t size = 0, mtime = 0;
    if (!StatFile(song.Path, size, mtime))
        return;
    const TAudioIdentity id = ReadAudioIdentity(song.Path);
    song.FileSize = size;
    song.FileMtime = mtime;
    song.AudioHash = id.Hash;
    song.AudioBytes = id.Bytes;
    song.TagDigest = TagDigestOf(song.Title, song.Author);
}

TSong SongOfFile(const std::string& path, const TTagOptions& tags)
{
    return SongFromFile(path, TFolderPath{}, tags).Song;
}

TDiskChanges CheckLibraryFiles(const std::vector<TKnownFile>& known, const TLibraryWalk& walk,
                               const TScanProgress& progress)
{
    return TLibraryChecker(known, walk, progress).Run();
}

} // namespace zarlo
