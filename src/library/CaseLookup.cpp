/*
 * Resolves a path whose letter case may not match the disk by walking it part by part and swapping
 * each part for a name the folder really holds. Find tries the path as given first, then takes the
 * lock and asks Folder for each folder's names, keyed by their folded spelling, so one hash lookup
 * replaces a scan. Those names stay in FFolders between calls, which is why a miss makes Find ask
 * again with a recheck. The rebuilt path is returned only if it exists.
 */
#include "library/CaseLookup.h"

#include <algorithm>

#include <dirent.h>
#include <sys/stat.h>

namespace zarlo {

namespace {

// The small letter for a capital one of the alphabets FoldLetterCase covers;
// any other code point unchanged.
char32_t SmallLetter(char32_t c)
{
    // In these ranges the small letter lies 0x20 above: U+00C4 gives U+00E4. U+00D7 is the
    // multiplication sign and U+03A2 is unassigned, so both are left out.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) ||
        (c >= 0x410 && c <= 0x42F))
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    // Latin Extended-A: capitals and small letters alternate, the capital
    // first, except in the two runs that start on an odd code point.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return c % 2 == 0 ? c + 1 : c;
    // Here the capitals are the odd code points: U+0139 gives U+013A.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return c % 2 == 1 ? c + 1 : c;
    if (c == 0x178)
        return 0xFF;
    return c;
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool Exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

} // namespace

std::string FoldLetterCase(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        if (b0 < 0x80) {
            out += static_cast<char>(b0 >= 'A' && b0 <= 'Z' ? b0 + 0x20 : b0);
            ++i;
            continue;
        }
        // Only two-byte characters (U+0080..U+07FF) have capitals here; any
        // other byte is copied as it is.
        if (b0 >= 0xC2 && b0 <= 0xDF && i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) {
            // The bytes C3 84 give (3 << 6) | 4 = U+00C4, which folds to U+00E4 and is written as
            // C3 A4.
            const char32_t c = (char32_t(b0 & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F);
            AppendUtf8(out, SmallLetter(c));
            i += 2;
            continue;
        }
        out += s[i++];
    }
    return out;
}

// The caller must hold FLock. The pointer returned is good only until this folder is read again or
// the lookup is cleared.
const TCaseLookup::TNames* TCaseLookup::Folder(const std::string& folder, bool recheck)
{
    // The entry is made before the folder is read, so a folder that fails is remembered too, with
    // null names.
    auto [it, added] = FFolders.try_emplace(folder);
    TFolder& f = it->second;
    struct stat st {};
    if (!added) {
        if (!recheck)
            return f.Names.get();
        const bool there = ::stat(folder.c_str(), &st) == 0;
        if (there && st.st_mtim.tv_sec == f.ChangedSec && st.st_mtim.tv_nsec == f.ChangedNsec)
            return f.Names.get();
        // The folder was absent at the last read and still is, so there is nothing to read.
        if (!there && f.ChangedSec == -1)
            return f.Names.get();
    } else if (::stat(folder.c_str(), &st) != 0) {
        st = {};
        // -1 marks a folder whose stat failed; a later recheck compares against it.
        st.st_mtim.tv_sec = st.st_mtim.tv_nsec = -1;
    }
    f.ChangedSec = st.st_mtim.tv_sec;
    f.ChangedNsec = st.st_mtim.tv_nsec;
    f.Names.reset();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return nullptr;
    auto names = std::make_unique<TNames>();
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name(e->d_name);
        if (name != "." && name != "..")
            (*names)[FoldLetterCase(name)].emplace_back(name);
    }
    ::closedir(dir);
    // readdir promises no order, while Find needs sorted lists for its binary search and takes the
    // front one as first in byte order.
    for (auto& entry : *names)
        std::sort(entry.second.begin(), entry.second.end());
    f.Names = std::move(names);
    return f.Names.get();
}

std::optional<std::string> TCaseLookup::Find(const std::string& path)
{
    if (path.empty())
        return std::nullopt;
    if (Exists(path))
        return path;
    const std::lock_guard lock(FLock);
    std::string out = path[0] == '/' ? "/" : "";
    bool changed = false;
    for (size_t pos = 0; pos < path.size();) {
        const size_t end = std::min(path.find('/', pos), path.size());
        const std::string_view part(path.data() + pos, end - pos);
        pos = end + 1;
        if (part.empty())
            continue;
        std::string_view chosen = part;
        if (part != "." && part != "..") {
            // The first part of a relative path is looked up in the current folder.
            const std::string folder = out.empty() ? std::string(".") : out;
            const std::string folded = FoldLetterCase(part);
            const TNames* names = Folder(folder, false);
            // A name not known yet: the folder may have changed since it
            // was read.
            if (names && names->find(folded) == names->end())
                names = Folder(folder, true);
            if (names) {
                const auto it = names->find(folded);
                if (it == names->end())
                    return std::nullopt;
                // With "Song.mp3" and "song.mp3" on disk, "song.mp3" keeps its spelling, while
                // "SONG.MP3" gets "Song.mp3".
                if (!std::binary_search(it->second.begin(), it->second.end(), part)) {
                    chosen = it->second.front();
                    changed = true;
                }
            }
        }
        if (!out.empty() && out.back() != '/')
            out += '/';
        // chosen may point into the kept names, so it is copied before the next Folder call.
        out += chosen;
    }
    // The same spelling again is the path that was not there.
    if (!changed || !Exists(out))
        return std::nullopt;
    return out;
}

void TCaseLookup::Clear()
{
    const std::lock_guard lock(FLock);
    FFolders.clear();
}

size_t TCaseLookup::FoldersRead()
{
    const std::lock_guard lock(FLock);
    return FFolders.size();
}

std::optional<std::string> FindIgnoringCase(const std::string& path)
{
    static TCaseLookup lookup;
    return lookup.Find(path);
}

} // namespace zarlo
