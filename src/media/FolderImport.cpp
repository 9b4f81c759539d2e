/*
 * Imports many files, reading them on worker threads and committing them on the caller's thread.
 * TReaderPool gives its threads path indexes in order and parks each result in a ring of slots;
 * ImportEach takes them back by index, so entries are committed in path order however the reads
 * finish. One mutex guards the slots and counters, and two condition variables signal that a file
 * is ready or that there is room to read on. The two ImportFilesOnPool calls differ in what they
 * do with each song, and the result's counts and first few names feed the message functions.
 */
#include "media/FolderImport.h"

#include "common/FileError.h"
#include "common/TextTable.h"
#include "common/Translate.h"
#include "library/LibraryFile.h"
#include "media/CueSongs.h"
#include "media/ID3v1Tag.h"
#include "common/Text.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_set>

namespace zarlo {

namespace {

// A FLAC or WavPack file, by its name: the kinds whose tags may hold a CUE
// sheet.
bool MayHoldCueSheet(const std::string& path)
{
    // The last dot of the whole path is taken; should it lie in a folder's name, as in
    // "/a.b/song", the rest is ".b/song" and matches neither kind.
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return false;
    const std::string_view ext = std::string_view(path).substr(dot);
    return SameTextIgnoreCase(ext, ".flac") || SameTextIgnoreCase(ext, ".wv");
}

// One file as a reading thread left it.
struct TReadFile {
    TSong Song;
    std::vector<TSong> More; // the tracks after the first of a CUE sheet's file
    bool EightBitSheet = false;
    bool Stream = false;
    std::string Refused;
    // Also true when Error is set, so Error has to be tested first; with Failed alone, Reason and
    // Code tell what happened.
    bool Failed = false;
    std::string Reason;
    int Code = 0;             // the system's error number of a failure
    std::exception_ptr Error; // anything but a file error
};

// The reading threads and the files they have read. The threads take the
// next path in order, but stay at most Window files ahead of the commits,
// so memory stays small however many files there are: the files read wait
// in Window slots, file i in slot i % Window.
class TReaderPool {
public:
    // paths is kept by reference and must outlive the pool; the folder path and the tag options
    // are copied. The threads start in the body, once the members they use have been built.
    TReaderPool(const std::vector<std::string>& paths, const TFolderPath& folderPath, const TTagOptions& tags,
                unsigned threads) :
        FPaths(paths),
        FFolderPath(folderPath),
        FTags(tags),
        FFiles(WindowFor(threads)),
        FReady(WindowFor(threads), 0),
        FWindow(WindowFor(threads))
    {
        for (unsigned i = 0; i < std::max(1u, threads); ++i)
            FThreads.emplace_back([this] { ReadFiles(); });
    }

    // FStop is set under the lock so that a thread between testing it and going to sleep cannot
    // miss the wake-up. A thread in the middle of a file finishes it first, so joining may take as
    // long as the slowest read.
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

    // The file at index i (the next in order), once a thread has read it:
    // false when it is not read within the wait.
    bool Take(size_t i, TReadFile& file, std::chrono::milliseconds wait)
    {
        std::unique_lock lock(FMutex);
        const size_t slot = i % FWindow;
        // A wait that times out changes nothing, so the same index may be asked for again.
        if (!FDone.wait_for(lock, wait, [&] { return FReady[slot] != 0; }))
            return false;
        // Emptying the slot and raising FCommitted happen under one lock, as the file that may now
        // start shares this slot. With 4 threads FWindow is 256: taking file 0 sets FCommitted to
        // 1, which lets file 256 be read into slot 0. This holds only if indexes are taken without
        // gaps.
        file = std::move(FFiles[slot]);
        FReady[slot] = 0;
        FCommitted = i + 1;
        lock.unlock();
        FRoom.notify_all();
        return true;
    }

private:
    // FFiles and FReady are declared before FWindow and so initialised first, which is why the
    // constructor calls this for each of them instead of reading FWindow. 0 threads count as 1,
    // giving 64 slots.
    static size_t WindowFor(unsigned threads) { return 64 * std::max(1u, threads); }

    // The song of a file, or the songs of the tracks of a CUE sheet (a .cue
    // file, or the CUESHEET tag of a FLAC or WavPack file).
    void ReadSongs(const std::string& path, TReadFile& file) const
    {
        std::vector<TSong> songs;
        if (IsCueSheetName(path)) {
            songs = CueSheetSongs(path, FFolderPath, FTags, FTags.SheetCharset, &file.EightBitSheet);
            // Keeps ImportEach from listing the sheet among the files without a play time.
            file.Stream = true;
        } else {
            TFileSong read = SongFromFile(path, FFolderPath, FTags);
            file.Stream = read.Stream;
            file.Refused = std::move(read.Refused);
            // read.Song must still be whole here, as the tracks are made from it; it is moved away
            // only when no embedded sheet gave any songs.
            if (MayHoldCueSheet(path))
                songs = EmbeddedCueSongs(path, read.Song, FTags.SheetCharset, &file.EightBitSheet);
            if (songs.empty())
                songs.push_back(std::move(read.Song));
        }
        file.Song = std::move(songs.front());
        file.More.assign(std::make_move_iterator(songs.begin() + 1), std::make_move_iterator(songs.end()));
    }

    void ReadFiles()
    {
        for (;;) {
            size_t i;
            {
                std::unique_lock lock(FMutex);
                // A thread sleeps only while paths are left and the window is full. The index
                // claimed next is below FCommitted + FWindow, so the slot's previous file, FWindow
                // places earlier, has been taken and no waiting result is overwritten.
                FRoom.wait(lock, [&] { return FStop || FNext >= FPaths.size() || FNext < FCommitted + FWindow; });
                if (FStop || FNext >= FPaths.size())
                    return;
                i = FNext++;
            }
            TReadFile file;
            // An exception leaving a thread's function would end the program, so it is stored with
            // the file and handed over in its turn. The thread then goes on with the next path.
            try {
                ReadSongs(FPaths[i], file);
            } catch (const TFileError& e) {
                file.Failed = true;
                file.Reason = e.what();
                file.Code = e.ErrorCode();
            } catch (...) {
                file.Failed = true;
                file.Error = std::current_exception();
            }
            {
                std::lock_guard lock(FMutex);
                FFiles[i % FWindow] = std::move(file);
                FReady[i % FWindow] = 1;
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
    // FNext is the next index to hand out, FCommitted the count taken; FNext stays from FCommitted
    // up to FCommitted + FWindow. Both change only under FMutex.
    size_t FNext = 0, FCommitted = 0;
    bool FStop = false;
    std::mutex FMutex;
    // FDone wakes Take when a file is stored; FRoom wakes the reading threads when a slot is freed
    // or the pool stops.
    std::condition_variable FDone, FRoom;
    std::vector<std::thread> FThreads;
};

} // namespace

void TFolderImportResult::NoteSkipped(const TSkippedPath& skipped)
{
    // The count goes up each time; the path is kept only if the count before this one was below
    // the limit.
    if (Skipped++ < TImportResult::NamesKept)
        FirstSkipped.push_back(skipped);
}

void TFolderImportResult::NoteRefused(const TSkippedPath& refused)
{
    if (Refused++ < TImportResult::NamesKept)
        FirstRefused.push_back(refused);
}

void TFolderImportResult::Append(const TFolderImportResult& later)
{
    // Room is judged by the list's own length, so names held here come first and later ones fill
    // what is left. The counts are added in full.
    for (const TSkippedPath& r : later.FirstRefused)
        if (FirstRefused.size() < TImportResult::NamesKept)
            FirstRefused.push_back(r);
    Refused += later.Refused;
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
    for (const std::string& name : later.FirstEightBitSheets)
        if (FirstEightBitSheets.size() < TImportResult::NamesKept)
            FirstEightBitSheets.push_back(name);
    EightBitSheets += later.EightBitSheets;
}

std::string EightBitSheetsMessage(const TFolderImportResult& result, const std::string& charset)
{
    const size_t n = result.EightBitSheets;
    if (n == 0)
        return {};
    std::string text = FillIn(Tr("Import", "These CUE sheets are not UTF-8 and were read as %1:"), {charset});
    for (const std::string& name : result.FirstEightBitSheets)
        text += "\n" + name;
    // The count may exceed the names kept: with 12 counted and 10 names held, the last line speaks
    // of 2 more.
    if (n > result.FirstEightBitSheets.size())
        text += "\n" + FillIn(Tr("Import", "and %1 more."), {std::to_string(n - result.FirstEightBitSheets.size())});
    return text;
}

std::string SkippedMessage(const TFolderImportResult& result)
{
    const size_t n = result.Skipped;
    if (n == 0)
        return {};
    std::string text = n == 1
                           ? Tr("Import", "1 file could not be read and was skipped:")
                           : FillIn(Tr("Import", "%1 files could not be read and were skipped:"), {std::to_string(n)});
    for (const TSkippedPath& s : result.FirstSkipped)
        text += "\n" + s.Path + ": " + s.Reason;
    if (n > result.FirstSkipped.size())
        text += "\n" + FillIn(Tr("Import", "and %1 more."), {std::to_string(n - result.FirstSkipped.size())});
    return text;
}

std::string RefusedMessage(const TFolderImportResult& result)
{
    const size_t n = result.Refused;
    if (n == 0)
        return {};
    std::string text = n == 1 ? Tr("Import", "1 file is of a kind Zarlo cannot play and was not added:")
                              : FillIn(Tr("Import", "%1 files are of a kind Zarlo cannot play and were not added:"),
                                       {std::to_string(n)});
    for (const TSkippedPath& r : result.FirstRefused)
        text += "\n" + r.Path + ": " + r.Reason;
    if (n > result.FirstRefused.size())
        text += "\n" + FillIn(Tr("Import", "and %1 more."), {std::to_string(n - result.FirstRefused.size())});
    return text;
}

std::vector<std::string> PathsNotInLibrary(const TLibrary& library, const std::vector<std::string>& paths)
{
    std::unordered_set<std::string> known;
    if (!library.IsEmpty())
        for (int r = 0; r < library.Count(); ++r)
            known.insert(library.Text(lcPath, r));
    std::vector<std::string> fresh;
    // known also takes in each path kept, so one insert rejects both library paths and repeats: a,
    // b, a with b in the library gives just a.
    for (const std::string& p : paths)
        if (known.insert(p).second)
            fresh.push_back(p);
    return fresh;
}

namespace {

// Reads the paths on the pool and hands each file read, in path order, to
// commit in the page's fields (see ImportFilesOnPool).
TFolderImportResult ImportEach(TEntryPage& page, const std::vector<std::string>& paths,
                               const TFolderPath& folderPath, const TTagOptions& tags, unsigned threads,
                               const TImportStep& step, TUnreadableFiles unreadable,
                               const std::function<void(const TSong&)>& commit)
{
    TFolderImportResult result;
    page.Mode = emAdd;
    if (paths.empty())
        return result;
    std::exception_ptr error;
    {
        TReaderPool pool(paths, folderPath, tags, threads);
        const auto goOn = [&](size_t done) {
            // A false from step after the last file is no cancellation, as nothing is left to
            // stop. In the waiting loop done is the index of the file awaited, which is below the
            // total.
            if (!step || step(done, paths.size()) || done == paths.size())
                return true;
            result.Cancelled = true;
            return false;
        };
        for (size_t i = 0; i < paths.size(); ++i) {
            // A slow file (a cold disk, a network folder) keeps the caller
            // waiting no longer than a moment at a time.
            TReadFile file;
            bool taken = false;
            // Take is tried again after each ImportStepWait as long as step agrees; leaving the
            // loop with nothing taken means the caller cancelled.
            while (!(taken = pool.Take(i, file, ImportStepWait)) && goOn(i)) {
            }
            if (!taken)
                break;
            if (file.Error) {
                error = file.Error;
                break;
            }
            if (file.Failed && unreadable == TUnreadableFiles::Stop) {
                error = std::make_exception_ptr(TFileError(ImportFailureText(paths[i], file.Reason), file.Code));
                break;
            }
            if (file.Failed) {
                result.NoteSkipped({paths[i], file.Reason});
            } else if (!file.Refused.empty()) {
                result.NoteRefused({paths[i], file.Refused});
            } else {
                if (!file.Stream && result.NoStream.WithoutStream++ < TImportResult::NamesKept)
                    result.NoStream.FirstWithoutStream.push_back(paths[i]);
                if (file.EightBitSheet && result.EightBitSheets++ < TImportResult::NamesKept)
                    result.FirstEightBitSheets.push_back(paths[i]);
                // All tracks of a file are committed before step is asked again, so a cancellation
                // does not split an album.
                commit(file.Song);
                for (const TSong& track : file.More)
                    commit(track);
                // The page shows the last file added.
                ShowSongOnPage(page, file.More.empty() ? file.Song : file.More.back());
                // Counts songs, not files: a sheet of 12 tracks adds 1 + 11.
                result.Added += 1 + file.More.size();
            }
            if (!goOn(i + 1))
                break;
        }
    } // the threads stop here, before an error goes on
    if (error)
        std::rethrow_exception(error);
    return result;
}

} // namespace

TFolderImportResult ImportFilesOnPool(TEntryPage& page, TLibrary& library, const std::vector<std::string>& paths,
                                      const TFolderPath& folderPath, const TTagOptions& tags, unsigned threads,
                                      const TImportStep& step, TTableChange* change, TUnreadableFiles unreadable)
{
    // Makes room for one entry per path; a sheet adds one per track and may go beyond it.
    if (!paths.empty())
        library.Reserve(library.Count() + static_cast<int>(paths.size()));
    return ImportEach(page, paths, folderPath, tags, threads, step, unreadable,
                      [&](const TSong& song) { CommitNewSong(song, library, change); });
}

TFolderImportResult ImportFilesOnPool(TEntryPage& page, const std::function<void(const std::string_view*)>& take,
                                      const std::vector<std::string>& paths,
                                      const TFolderPath& folderPath, const TTagOptions& tags, unsigned threads,
                                      const TImportStep& step, TUnreadableFiles unreadable)
{
    return ImportEach(page, paths, folderPath, tags, threads, step, unreadable, [&](const TSong& song) {
        // The texts as CommitNewSong writes an entry's.
        std::string folders[3];
        for (int i = 0; i < 3; ++i)
            folders[i] = TrimBlanks(song.Folder[i], 2);
        CloseFolderGaps(folders);
        // The views point into song and the local folders, so they hold only during the call to
        // take, which must copy what it keeps.
        const std::string_view texts[LibraryFieldCount] = {song.Title, song.Author, song.Info, MarkNotSelected,
                                                           song.Path,  folders[0],  folders[1], folders[2]};
        take(texts);
    });
}

} // namespace zarlo
