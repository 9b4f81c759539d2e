#include "media/FolderScan.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>

namespace zarlo {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

using TFolderId = std::pair<dev_t, ino_t>;

struct TWalk {
    TFolderScan Scan;
    std::set<TFolderId> Walked;
    const TScanProgress* Progress = nullptr;
    const TSongFileTypes* Types = nullptr;
    size_t Found = 0;

    // Reports progress; true once the walk is to end.
    bool Stopping()
    {
        if (!Scan.Stopped && *Progress && !(*Progress)(Found))
            Scan.Stopped = true;
        return Scan.Stopped;
    }

    // Walks one folder (path ends in '/') whose identity is not yet walked.
    void Folder(const std::string& path)
    {
        DIR* dir = opendir(path.c_str());
        if (!dir) {
            Scan.Skipped.push_back({path, std::strerror(errno)});
            return;
        }
        std::vector<std::string> files, folders;
        std::vector<TFolderId> folderIds;
        while (!Stopping()) {
            const dirent* e = readdir(dir);
            if (!e)
                break;
            const std::string name = e->d_name;
            if (name == "." || name == "..")
                continue;
            // The type the folder reports, else (a link, a file system that
            // does not say) the type through links: a link counts as what
            // it leads to.
            bool folder = e->d_type == DT_DIR, file = e->d_type == DT_REG;
            if (!folder && !file) {
                const std::string full = path + name;
                struct stat st;
                if (stat(full.c_str(), &st) != 0) {
                    // A link that leads nowhere matters where it has a
                    // song's name.
                    if (Types->Matches(name))
                        Scan.Skipped.push_back({full, std::strerror(errno)});
                    continue;
                }
                folder = S_ISDIR(st.st_mode);
                file = S_ISREG(st.st_mode);
            }
            if (folder && name[0] != '.')
                folders.push_back(name);
            else if (file && Types->Matches(name)) {
                files.push_back(name);
                ++Found;
            }
        }
        closedir(dir);
        if (Scan.Stopped)
            return;
        const auto natural = [](const std::string& a, const std::string& b) { return CompareNatural(a, b) < 0; };
        std::sort(files.begin(), files.end(), natural);
        std::sort(folders.begin(), folders.end(), natural);
        for (const std::string& f : files)
            Scan.Files.push_back(path + f);
        for (const std::string& f : folders) {
            const std::string sub = path + f + "/";
            struct stat st;
            if (stat(sub.c_str(), &st) != 0) {
                Scan.Skipped.push_back({sub, std::strerror(errno)});
                continue;
            }
            if (Walked.insert({st.st_dev, st.st_ino}).second)
                Folder(sub);
            if (Scan.Stopped)
                return;
        }
    }
};

} // namespace

int CompareNatural(std::string_view a, std::string_view b) noexcept
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            // Numbers: without their leading zeros, the longer run is the
            // larger number; runs of one length compare digit by digit.
            size_t si = i, sj = j;
            while (si < a.size() && a[si] == '0')
                ++si;
            while (sj < b.size() && b[sj] == '0')
                ++sj;
            size_t ei = si, ej = sj;
            while (ei < a.size() && IsDigit(a[ei]))
                ++ei;
            while (ej < b.size() && IsDigit(b[ej]))
                ++ej;
            if (ei - si != ej - sj)
                return ei - si < ej - sj ? -1 : 1;
            if (const int c = a.substr(si, ei - si).compare(b.substr(sj, ej - sj)); c != 0)
                return c;
            i = ei;
            j = ej;
            continue;
        }
        const unsigned char ca = static_cast<unsigned char>(LowerAscii(a[i]));
        const unsigned char cb = static_cast<unsigned char>(LowerAscii(b[j]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    // Equal but for letter case or leading zeros: the bytes decide, so the
    // order is total.
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

bool NameLostByDialog(const std::string& path)
{
    struct stat st;
    return path.find("\xEF\xBF\xBD") != std::string::npos && lstat(path.c_str(), &st) != 0;
}

TFolderScan ScanSongFolder(const std::string& folder, const TSongFileTypes& types, const TScanProgress& progress)
{
    TWalk walk;
    walk.Progress = &progress;
    walk.Types = &types;
    std::string top = folder.empty() || folder.back() != '/' ? folder + "/" : folder;
    struct stat st;
    if (stat(top.c_str(), &st) != 0) {
        walk.Scan.Skipped.push_back({folder, std::strerror(errno)});
        return std::move(walk.Scan);
    }
    walk.Walked.insert({st.st_dev, st.st_ino});
    walk.Folder(top);
    return std::move(walk.Scan);
}

} // namespace zarlo
