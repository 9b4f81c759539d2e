/*
 * Works out, carries out and later reverses the tag writes of a set of songs. PlanSongTagWrites
 * turns each request into a plan with a forward and a backward edit, Write applies the plans and
 * keeps both edits with the state each file was left in, and NoteInLibrary copies those states
 * into the songs' facts. Undo and Redo run the kept edits through Apply. A failing file becomes a
 * path with its reason, and TagWriteProblemsText joins these into one message.
 */
#include "media/SongTagWrite.h"

#include "common/Paths.h"
#include "common/Translate.h"

#include <cerrno>
#include <map>
#include <sys/stat.h>

namespace zarlo {

namespace {

// File states count nanoseconds and the library whole seconds, so a time is divided by this before
// the two are compared or stored; the fraction is dropped.
constexpr int64_t Billion = 1000000000;

std::string ReasonOf(const std::exception& e)
{
    const std::string text = e.what();
    return text.empty() ? Tr("Common", "Unknown failure") : text;
}

} // namespace

TSongTagWrite SongTagWriteOf(const TSong& song, std::string path, TTagChanges changes)
{
    return {song.Id, std::move(path), std::move(changes), song.FileSize, song.FileMtime};
}

size_t TPlannedTagWrites::Bytes() const noexcept
{
    size_t n = 0;
    for (const TOne& p : Plans)
        n += p.Plan.Bytes() + p.Plan.Path.capacity();
    return n;
}

TPlannedTagWrites PlanSongTagWrites(const std::vector<TSongTagWrite>& writes, std::atomic<size_t>& done,
                                    const std::atomic<bool>& stop)
{
    TPlannedTagWrites out;
    for (const TSongTagWrite& w : writes) {
        if (stop)
            break;
        // The try block is inside the loop so that one bad file is listed and the rest are still
        // planned.
        try {
            TTagWritePlan plan = PlanTagWrite(w.Path, w.Changes);
            // Changed by another program since the library saw it (when the
            // library knows the file's size and time).
            if (w.KnownSize > 0 && (plan.Before.Size != w.KnownSize || plan.Before.MtimeNs / Billion != w.KnownMtime))
                throw TFileError(Tr("Common", FileChangedText), ESTALE);
            // A file that already holds the wanted tags gets no plan, so it is neither rewritten
            // nor kept for undo.
            if (!plan.Forward.ChangesNothing(plan.Before.Size))
                out.Plans.push_back({w.Song, std::move(plan)});
        } catch (const std::exception& e) {
            out.Problems.push_back({w.Path, ReasonOf(e)});
        }
        // Failed and unchanged files count too, so without a stop done grows by writes.size().
        ++done;
    }
    return out;
}

void TSongFileWrites::Write(TPlannedTagWrites& planned, std::vector<TTagWriteProblem>& problems,
                            std::atomic<size_t>& done, const std::atomic<bool>& stop)
{
    for (TPlannedTagWrites::TOne& one : planned.Plans) {
        if (stop)
            break;
        try {
            // The state returned here is kept as Now, which a later undo hands back as the state
            // it expects to find.
            const TFileState now = ApplyTagWrite(one.Plan, FJournalFolder);
            // The edits are moved out, so a plan is spent once its file is written.
            FFiles.push_back({one.Song, one.Plan.Path, std::move(one.Plan.Forward), std::move(one.Plan.Backward), now});
        } catch (const std::exception& e) {
            problems.push_back({one.Plan.Path, ReasonOf(e)});
        }
        ++done;
    }
}

void TSongFileWrites::NoteInLibrary(TLibrary& library) const
{
    for (const TFile& f : FFiles) {
        // A song may have left the library since the edit; its file stays in FFiles, but there are
        // no facts to update.
        const int index = library.IndexOf(f.Song);
        if (index < 0)
            continue;
        // Starts from the song's present facts so that nothing but size and time changes.
        TSong facts = library.SongAt(index);
        facts.FileSize = f.Now.Size;
        facts.FileMtime = f.Now.MtimeNs / Billion;
        library.UpdateFacts(index, facts);
    }
}

std::string TSongFileWrites::Apply(TLibrary& library, bool backwards) noexcept
{
    std::vector<TTagWriteProblem> problems;
    for (TFile& f : FFiles) {
        try {
            // When this throws, the assignment is not reached and Now still describes the file
            // before the attempt.
            f.Now = ApplyFileEdit(f.Path, backwards ? f.Backward : f.Forward, FJournalFolder, &f.Now);
        } catch (const std::exception& e) {
            problems.push_back({f.Path, ReasonOf(e)});
        }
    }
    try {
        NoteInLibrary(library);
        return TagWriteProblemsText(problems);
    } catch (...) {
        // Both this function and its callers are noexcept, so an exception that got out would end
        // the program.
        return Tr("Common", "Not enough memory");
    }
}

std::string TSongFileWrites::Undo(TLibrary& library) noexcept { return Apply(library, true); }
std::string TSongFileWrites::Redo(TLibrary& library) noexcept { return Apply(library, false); }

size_t TSongFileWrites::Bytes() const noexcept
{
    size_t n = sizeof(*this) + FFiles.capacity() * sizeof(TFile);
    for (const TFile& f : FFiles)
        n += f.Path.capacity() + f.Forward.Bytes() + f.Backward.Bytes();
    return n;
}

std::string TagWriteProblemsText(const std::vector<TTagWriteProblem>& problems)
{
    if (problems.empty())
        return {};
    // Grouped by reason, in the order the reasons first came.
    std::vector<std::string> reasons;
    // The map sorts by reason text, so the separate list is what keeps the order of arrival.
    std::map<std::string, std::vector<std::string>> files;
    for (const TTagWriteProblem& p : problems) {
        // Asked before files[p.Reason] below creates the entry, else no reason would look new.
        if (!files.count(p.Reason))
            reasons.push_back(p.Reason);
        files[p.Reason].push_back(p.Path);
    }
    std::string text = Tr("Common", "These files were not written; the library has the changes:");
    for (const std::string& r : reasons) {
        text += "\n\n" + r + ":";
        for (const std::string& f : files[r])
            text += "\n    " + f;
    }
    return text;
}

std::string TagJournalFolder(const std::string& settingsFile)
{
    // The settings folder itself may not be there yet (it is made when the
    // settings are first written).
    const std::string parent = ExtractFilePath(settingsFile);
    if (!parent.empty() && ::mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST)
        TFileError::Raise(errno);
    // No separator is added, so parent must end in its slash; an empty parent gives a folder in
    // the working directory.
    const std::string folder = parent + TagJournalName;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        TFileError::Raise(errno);
    return folder;
}

} // namespace zarlo
