// Taking in what changed on the disk (see DiskChanges.h).
#include "library/DiskChanges.h"

#include <algorithm>

namespace zarlo {

namespace {

uint32_t Hash32(std::string_view text) noexcept
{
    uint32_t h = 2166136261u;
    for (const char c : text)
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

} // namespace

size_t MissingSongCount(const TLibrary& library, const TMissingSongs& missing)
{
    size_t n = 0;
    if (!missing.Empty())
        for (int r = 0; r < library.Count(); ++r)
            n += missing.Contains(library.IdAt(r)) ? 1 : 0;
    return n;
}

std::vector<TKnownFile> KnownFilesOf(const TLibrary& library, const TMissingSongs& missing)
{
    std::vector<TKnownFile> known;
    known.reserve(static_cast<size_t>(library.Count()));
    AppendKnownFiles(library, missing, 0, library.Count(), known);
    return known;
}

void AppendKnownFiles(const TLibrary& library, const TMissingSongs& missing, int from, int to,
                      std::vector<TKnownFile>& known)
{
    // One song reused for every row's facts: its texts keep their room, so
    // the pass allocates only the paths (it runs on the user-interface
    // thread before each walk).
    TSong facts;
    for (int r = std::max(from, 0); r < std::min(to, library.Count()); ++r) {
        const TCellText path = library.Text(lcPath, r);
        if (path.empty())
            continue;
        TKnownFile k;
        k.Id = library.IdAt(r);
        k.Path = std::string(path);
        if (library.ReadFacts(r, facts)) {
            k.Size = facts.FileSize;
            k.Mtime = facts.FileMtime;
            k.AudioHash = facts.AudioHash;
            k.AudioBytes = facts.AudioBytes;
        }
        k.Missing = missing.Contains(k.Id);
        known.push_back(std::move(k));
    }
}

bool TDiskChanges::ChangeTheLibrary() const noexcept
{
    return !Moved.empty() || !Added.empty() ||
           std::any_of(Changed.begin(), Changed.end(), [](const TChanged& c) { return !c.FactsOnly; });
}

uint64_t TagDigestOf(std::string_view title, std::string_view author) noexcept
{
    return uint64_t{Hash32(title)} << 32 | Hash32(author);
}

TSong MergeChangedFile(const TSong& inLibrary, const TSong& fromFile)
{
    TSong s = fromFile;
    s.Id = inLibrary.Id;
    // The place in the folders and the mark are the user's.
    s.Mark = inLibrary.Mark;
    for (int i = 0; i < 3; ++i)
        s.Folder[i] = inLibrary.Folder[i];
    // A text the tags did not change since the last read stays as the
    // library has it (the user may have edited it); without an earlier
    // digest nothing is known of the tags' past, so the library's stays.
    const uint64_t was = inLibrary.TagDigest, now = fromFile.TagDigest;
    if (was == 0 || (was >> 32) == (now >> 32))
        s.Title = inLibrary.Title;
    if (was == 0 || (was & 0xFFFFFFFFu) == (now & 0xFFFFFFFFu))
        s.Author = inLibrary.Author;
    // What listening taught stays with the song.
    s.Added = inLibrary.Added;
    s.PlayCount = inLibrary.PlayCount;
    s.LastPlayed = inLibrary.LastPlayed;
    s.Rating = inLibrary.Rating;
    if (s.AudioHash == inLibrary.AudioHash && s.AudioBytes == inLibrary.AudioBytes) {
        s.GainTrack = inLibrary.GainTrack; // same audio, same loudness
        s.GainAlbum = inLibrary.GainAlbum;
    }
    return s;
}

TAppliedChanges ApplyDiskChanges(TLibrary& library, TMissingSongs& missing, const TDiskChanges& changes,
                                 size_t from, size_t count)
{
    TAppliedChanges done;
    const size_t end = from + count;
    size_t base = 0; // index of a list's first change over all of them
    const auto each = [&](size_t n, const auto& apply) {
        const size_t lo = std::max(from, base), hi = std::min(end, base + n);
        for (size_t k = lo; k < hi; ++k)
            apply(k - base);
        done.Applied += hi > lo ? hi - lo : 0;
        base += n;
    };
    each(changes.Changed.size(), [&](size_t k) {
        const auto& c = changes.Changed[k];
        if (const int r = library.IndexOf(c.Id); r >= 0) {
            TSong s = library.SongAt(r);
            if (c.FactsOnly) {
                s.FileSize = c.FromFile.FileSize;
                s.FileMtime = c.FromFile.FileMtime;
                s.AudioHash = c.FromFile.AudioHash;
                s.AudioBytes = c.FromFile.AudioBytes;
            } else
                s = MergeChangedFile(s, c.FromFile);
            library.Update(r, s);
            missing.Unmark(c.Id);
        }
    });
    each(changes.Moved.size(), [&](size_t k) {
        const auto& m = changes.Moved[k];
        if (const int r = library.IndexOf(m.Id); r >= 0) {
            TSong s = library.SongAt(r);
            s.Path = m.File.Path;
            s.FileSize = m.File.Size;
            s.FileMtime = m.File.Mtime;
            library.Update(r, s);
            missing.Unmark(m.Id);
        }
    });
    each(changes.Back.size(), [&](size_t k) { missing.Unmark(changes.Back[k]); });
    each(changes.Gone.size(), [&](size_t k) {
        if (library.Contains(changes.Gone[k]))
            missing.Mark(changes.Gone[k]);
    });
    each(changes.Added.size(), [&](size_t k) {
        // The empty library's one blank entry takes the first song.
        if (library.Count() == 1 && library.IsEmpty())
            library.Update(0, changes.Added[k]);
        else
            library.Add(changes.Added[k]);
        ++done.Added;
    });
    return done;
}

} // namespace zarlo
