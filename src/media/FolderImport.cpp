#include "media/FolderImport.h"

#include "common/FileError.h"
#include "common/TextTable.h"
#include "library/LibraryFile.h"
#include "media/ID3v1Tag.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <unordered_set>

namespace zarlo {

namespace {

// One file as a reading thread left it.
struct TReadFile {
    TEntryPage Page;
    bool Stream = false;
    bool Failed = false;
    std::string Reason;
    std::exception_ptr Error; // anything but a file error
};

// The reading threads and the files they have read. The threads take the
// next path in order, but stay at most Window files ahead of the commits,
// so memory stays small however many files there are.
class TReaderPool {
public:
    TReaderPool(const std::vector<std::string>& paths, const TFolderPath& folderPath, const TTagOptions& tags,
                unsigned threads) :
        FPaths(paths),
        FFolderPath(folderPath),
        FTags(tags),
        FFiles(paths.size()),
        FReady(paths.size(), 0),
        FWindow(64 * std::max(1u, threads))
    {
        for (unsigned i = 0; i < std::max(1u, threads); ++i)
            FThreads.emplace_back([this] { ReadFiles(); });
    }

    ~TReaderPool()
    {
        {
            std::lock_guard lock(FMutex);
            FStop = true;
        }
        FRoom.notify_all();
        for (std::thread& t : FThreads)
            t.join();
    }

    TReaderPool(const TReaderPool&) = delete;
    TReaderPool& operator=(const TReaderPool&) = delete;

    // The file at index i (the next in order), once a thread has read it.
    TReadFile Take(size_t i)
    {
        std::unique_lock lock(FMutex);
        FDone.wait(lock, [&] { return FReady[i] != 0; });
        TReadFile file = std::move(FFiles[i]);
        FCommitted = i + 1;
        lock.unlock();
        FRoom.notify_all();
        return file;
    }

private:
    void ReadFiles()
    {
        TMP3Info mp3;
        for (;;) {
            size_t i;
            {
                std::unique_lock lock(FMutex);
                FRoom.wait(lock, [&] { return FStop || FNext >= FPaths.size() || FNext < FCommitted + FWindow; });
                if (FStop || FNext >= FPaths.size())
                    return;
                i = FNext++;
            }
            TReadFile file;
            file.Page.Mode = emAdd;
            try {
                file.Stream = FillEntryFromFile(file.Page, mp3, FPaths[i], FFolderPath, FTags);
            } catch (const TFileError& e) {
                file.Failed = true;
                file.Reason = e.what();
            } catch (...) {
                file.Failed = true;
                file.Error = std::current_exception();
            }
            {
                std::lock_guard lock(FMutex);
                FFiles[i] = std::move(file);
                FReady[i] = 1;
            }
            FDone.notify_all();
        }
    }

    const std::vector<std::string>& FPaths;
    const TFolderPath FFolderPath;
    const TTagOptions FTags;
    std::vector<TReadFile> FFiles;
    std::vector<char> FReady;
    const size_t FWindow;
    size_t FNext = 0, FCommitted = 0;
    bool FStop = false;
    std::mutex FMutex;
    std::condition_variable FDone, FRoom;
    std::vector<std::thread> FThreads;
};

} // namespace

void TFolderImportResult::NoteSkipped(const TSkippedPath& skipped)
{
    if (Skipped++ < TImportResult::NamesKept)
        FirstSkipped.push_back(skipped);
}

void TFolderImportResult::Append(const TFolderImportResult& later)
{
    Added += later.Added;
    Cancelled = Cancelled || later.Cancelled;
    for (const std::string& name : later.NoStream.FirstWithoutStream)
        if (NoStream.FirstWithoutStream.size() < TImportResult::NamesKept)
            NoStream.FirstWithoutStream.push_back(name);
    NoStream.WithoutStream += later.NoStream.WithoutStream;
    for (const TSkippedPath& s : later.FirstSkipped)
        if (FirstSkipped.size() < TImportResult::NamesKept)
            FirstSkipped.push_back(s);
    Skipped += later.Skipped;
}

std::string SkippedMessage(const TFolderImportResult& result)
{
    const size_t n = result.Skipped;
    if (n == 0)
        return {};
    std::string text = n == 1 ? "1 file could not be read and was skipped:"
                              : std::to_string(n) + " files could not be read and were skipped:";
    for (const TSkippedPath& s : result.FirstSkipped)
        text += "\n" + s.Path + ": " + s.Reason;
    if (n > result.FirstSkipped.size())
        text += "\nand " + std::to_string(n - result.FirstSkipped.size()) + " more.";
    return text;
}

std::vector<std::string> PathsNotInLibrary(const TLibrary& library, const std::vector<std::string>& paths)
{
    std::unordered_set<std::string> known;
    if (!library.IsEmpty())
        for (int r = 0; r < library.Count(); ++r)
            known.insert(library.Text(lcPath, r));
    std::vector<std::string> fresh;
    for (const std::string& p : paths)
        if (known.insert(p).second)
            fresh.push_back(p);
    return fresh;
}

TFolderImportResult ImportFilesOnPool(TEntryPage& page, TLibrary& library, const std::vector<std::string>& paths,
                                      const TFolderPath& folderPath, const TTagOptions& tags, unsigned threads,
                                      const TImportStep& step, TTableChange* change)
{
    TFolderImportResult result;
    page.Mode = emAdd;
    if (paths.empty())
        return result;
    library.Reserve(library.Count() + static_cast<int>(paths.size()));
    std::exception_ptr error;
    {
        TReaderPool pool(paths, folderPath, tags, threads);
        for (size_t i = 0; i < paths.size(); ++i) {
            TReadFile file = pool.Take(i);
            if (file.Error) {
                error = file.Error;
                break;
            }
            if (file.Failed) {
                result.NoteSkipped({paths[i], file.Reason});
            } else {
                if (!file.Stream && result.NoStream.WithoutStream++ < TImportResult::NamesKept)
                    result.NoStream.FirstWithoutStream.push_back(paths[i]);
                for (int f = 0; f < EntryFieldCount; ++f)
                    page.Field[f] = std::move(file.Page.Field[f]);
                CommitNewEntry(page, library, change);
                ++result.Added;
            }
            if (step && !step(i + 1, paths.size()) && i + 1 < paths.size()) {
                result.Cancelled = true;
                break;
            }
        }
    } // the threads stop here, before an error goes on
    if (error)
        std::rethrow_exception(error);
    return result;
}

} // namespace zarlo
