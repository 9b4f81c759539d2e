/*
 * Carries planned tag edits into the song files in two passes on a worker thread, planning and
 * then writing, under one progress window. Between the passes the undo data is measured against
 * the history's limit, and the user decides when it is too large. What was written is then noted
 * in the library, and problems from both passes go into one message.
 */
#include "app/pages/SongFileWriting.h"

#include "common/Translate.h"
#include "library/SongLocation.h"
#include "platform/Dialogs.h"
#include "platform/WorkProgress.h"

#include <QCoreApplication>
#include <atomic>
#include <memory>

namespace zarlo {

namespace {

std::string TooLargeQuestion(size_t bytes, size_t limit)
{
    // The need is rounded up and the limit down, so one byte over a 64 MB limit reads as 65 MB
    // against 64 and not as two equal numbers.
    return FillIn(Tr("Zarlo", "Undoing this change would need %1 MB, more than the %2 MB the undo history keeps. "
                              "Write the files anyway, without a way to undo it?"),
                  {std::to_string((bytes + (1u << 20) - 1) >> 20), std::to_string(limit >> 20)});
}

} // namespace

std::string SongFileOf(const TAppState& state, const TSong& song)
{
    return LocateSongFile(song.Path, state.Settings.AbsPath, state.Settings.AltDrive, state.AppFolder);
}

std::unique_ptr<TSongFileWrites> WriteSongFiles(QWidget* window, TAppState& state, TDialogs& dialogs,
                                                const std::vector<TSongTagWrite>& writes)
{
    if (writes.empty())
        return nullptr;
    auto files = std::make_unique<TSongFileWrites>(TagJournalFolder(state.SettingsFile()));
    std::vector<TTagWriteProblem> problems;
    {
        TWorkProgress progress(window, QCoreApplication::translate("Zarlo", "Reading the song files"), writes.size(),
                               true);
        std::atomic<size_t> done{0};
        std::atomic<bool> stop{false};
        TPlannedTagWrites planned;
        progress.RunOnThread([&] { planned = PlanSongTagWrites(writes, done, stop); }, [&] { return done.load(); },
                             [&] { stop = true; });
        // Only the planning pass may leave early. After a Cancel during writing control must run
        // on, since files already written still have to be noted and handed back.
        if (progress.Cancelled())
            return nullptr; // nothing written yet
        problems = std::move(planned.Problems);
        const bool fits = planned.Bytes() <= state.History.MaxBytes();
        if (!planned.Plans.empty() && (fits || dialogs.AskToGoOn(TooLargeQuestion(planned.Bytes(), state.History.MaxBytes())))) {
            progress.Restart(QCoreApplication::translate("Zarlo", "Writing the song files"), planned.Plans.size());
            // The counter still holds the planning pass's count, which would start the second bar
            // part-filled.
            done = 0;
            progress.RunOnThread([&] { files->Write(planned, problems, done, stop); }, [&] { return done.load(); },
                                 [&] { stop = true; });
        }
    }
    files->NoteInLibrary(state.Library);
    if (const std::string text = TagWriteProblemsText(problems); !text.empty())
        dialogs.ShowMessage(text);
    if (files->Empty())
        return nullptr;
    return files;
}

} // namespace zarlo
