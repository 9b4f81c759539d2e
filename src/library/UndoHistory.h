// Undo and redo of changes to the library.
//
// A change is recorded while it is made: the editing functions (ToggleMark,
// ClearSelection, DeleteItem, CommitEntryPage, CommitNewEntry, ImportFiles)
// take an optional TTableChange* and note in it what they alter, as they
// alter it. A change holds each song it edited by its identity, with the
// texts the edit changed as they were before and after it, the
// songs a delete took out (moved, not copied), the place of songs added at
// the end. Undoing an edit gives each song back the texts the edit changed,
// as they were before; redoing gives them as they were after; a field the
// edit did not change stays as it is now (a play counted since stays
// counted). Undoing
// and redoing a delete or an add move the songs between the library and
// the change, so the library plus its history never hold a song twice.
//
// The window keeps one TUndoHistory beside the library:
//
//   TTableChange change;
//   const TFolderPath where = path;          // before the command moves it
//   DeleteItem(library, view, path, row, queueShown, &change);
//   history.Record(TUndoKind::Delete, where, std::move(change));
//
// Record ignores a change that altered nothing. Undo and Redo apply the
// newest step (or the newest undone one) to the table and say where it took
// place and which rows it touched, for the window to show that folder
// (NearestShownFolder) and to bring those rows into sight. New library and
// Load library call Clear; Save library calls MarkSaved, and IsAtSaved tells
// whether the table is as it was when last loaded or saved.
//
// Plain C++ over the table; everything runs on the user-interface thread.
#pragma once

#include "library/LibraryFile.h"

#include "library/FolderView.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zarlo {

// What a change did outside the library (song files written), undone and
// redone with it. Undo and Redo are given the library to note there what
// they did (a file's new size and time) and return what went wrong, one
// line per file ("" when all went well); they never throw.
class TOutsideChange {
public:
    virtual ~TOutsideChange() = default;
    virtual std::string Undo(TLibrary& library) noexcept = 0;
    virtual std::string Redo(TLibrary& library) noexcept = 0;
    // Memory it holds, in bytes.
    virtual size_t Bytes() const noexcept = 0;
};

// What a change to the library table is made of. Every part, applied, swaps
// what it holds with the table, so applying the parts in reverse order
// undoes the change and applying them again in order redoes it.
class TTableChange {
public:
    TTableChange() = default;
    TTableChange(TTableChange&&) noexcept = default;
    TTableChange& operator=(TTableChange&&) noexcept = default;
    TTableChange(const TTableChange&) = delete;
    TTableChange& operator=(const TTableChange&) = delete;

    // Sets a cell, keeping the text as it was before this change first
    // edited it and as it is now; a text equal to the cell's is no change. Songs this change
    // added are not kept (undoing the change takes those rows out whole).
    void SetCell(TLibrary& library, int row, int col, std::string text);
    // Adds one blank entry at the end (TLibrary::AddBlank) and returns it.
    int AddRow(TLibrary& library);
    // Takes out every row whose flag is set (drop has one flag per row),
    // keeping the order of the rest; the rows taken out are kept here, with
    // the places they held. With no row left the table is one blank row.
    // Returns the count taken out.
    size_t RemoveRows(TLibrary& library, const std::vector<char>& drop);
    // Sets the fields beyond the eight texts of a song (its rating, say),
    // keeping the ones it held; fields equal to the song's are no change.
    void SetFacts(TLibrary& library, int row, const TSong& facts);

    // Joins what the change did outside the library to it (one per change;
    // a second replaces the first).
    void Attach(std::unique_ptr<TOutsideChange> outside) noexcept { FOutside = std::move(outside); }
    // What went wrong outside the library in the last undo or redo.
    const std::string& OutsideProblems() const noexcept { return FOutsideProblems; }

    // Gives back the room its texts grew beyond what they hold (the
    // history does so as it keeps the change).
    void Trim();

    // True when nothing was changed.
    bool Empty() const noexcept { return FParts.empty() && !FOutside; }
    // Memory this change holds, in bytes (an estimate from the capacities).
    size_t Bytes() const noexcept;

    // Applies the change backwards (the table was as after it) or forwards
    // (the table was as before it). Returns the rows it touched, in
    // ascending order, as they are in the table afterwards: the cells set,
    // the rows back in the table (added or undeleted); rows that left the
    // table are not listed.
    std::vector<int> Undo(TLibrary& library);
    std::vector<int> Redo(TLibrary& library);

private:
    enum class TPartKind : uint8_t { Edited, Appended, Removed, Facts };
    // A song an edit changed, by identity, and where its texts lie in the
    // part's Texts: for each text the edit changed (bit c of Changed for
    // text c, TLibraryColumn), in column order, the text before the edit
    // and the one after, each its length (7 bits a byte) and its bytes.
    // Clearing the marks of 200,000 songs so keeps a few megabytes.
    struct TEdit {
        TSongId Song = NoSongId;
        uint8_t Changed = 0;
        uint32_t At = 0;
    };
    struct TPart {
        explicit TPart(TPartKind kind) : Kind(kind) {}
        TPartKind Kind;
        // Appended: rows [First, First + count) were added at the end.
        // Removed: the places, ascending, the rows held in the table with
        // them in it.
        int First = 0;
        std::vector<int> Places;
        // Edited: the songs edited, in the order they were first edited,
        // with the texts they had before and after the change; found again
        // by identity, so a step names songs, not places.
        std::vector<TEdit> Edited;
        std::string Texts;
        // The songs out of the library, each with its identity: the added
        // ones after an undo, the removed ones after a redo (or the change
        // itself). Facts: the fields the songs do not hold now, each with
        // the song's identity (texts empty).
        std::vector<TSong> Rows;
        size_t Count = 0;       // rows added or removed
        bool InTable = false;   // Appended/Removed: the rows are in the table
        bool BlankLeft = false; // Removed every row: one blank row was left
        TSongId BlankId = NoSongId; // ...whose identity a redo gives it again
    };
    std::vector<TPart> FParts;
    int FAddedFrom = -1; // first row this change added, -1 when none
    std::unique_ptr<TOutsideChange> FOutside;
    std::string FOutsideProblems;

    static void Swap(TPart& part, TLibrary& library, bool backwards, std::vector<int>& touched);
};

// Sets a cell through change when there is one, else directly; for the
// editing functions whose recording is optional.
inline void SetTableCell(TLibrary& library, int row, int col, std::string text, TTableChange* change)
{
    if (change)
        change->SetCell(library, row, col, std::move(text));
    else
        library.SetText(row, col, text);
}
inline int AddTableRow(TLibrary& library, TTableChange* change)
{
    return change ? change->AddRow(library) : library.AddBlank();
}

// The kind of command a step undoes; the window may show it in a menu.
enum class TUndoKind : uint8_t { Add, Import, Edit, Move, Rename, Delete, ClearSelection, ToggleMark, Rate };

// The result of an undo or a redo, for the window to show: the folder path
// that was current when the change was made and the table rows it touched as
// they are now (ascending; may be empty, e.g. after redoing a delete).
struct TUndoResult {
    TUndoKind Kind;
    TFolderPath Where;
    std::vector<int> Rows;
    // What went wrong outside the library (files that could not be put
    // back), "" when nothing did.
    std::string OutsideProblems = {};
};

// The steps that can be undone and redone, oldest first. It keeps at most
// MaxSteps steps and MaxBytes bytes of steps: recording a step past either
// drops the oldest steps, never the newest; a step larger than MaxBytes on
// its own is not kept and clears the history (no older step can be undone
// past it). Undo and redo only move data between the table and a step, so
// they do not trim.
class TUndoHistory {
public:
    static constexpr size_t DefaultMaxSteps = 100;
    static constexpr size_t DefaultMaxBytes = size_t{64} << 20;

    explicit TUndoHistory(size_t maxSteps = DefaultMaxSteps, size_t maxBytes = DefaultMaxBytes) :
        FMaxSteps(maxSteps),
        FMaxBytes(maxBytes)
    {
    }

    // Adds a change made at folder path where as the newest step; the steps
    // that were undone go. Returns false, keeping nothing, for an empty change
    // (the undone steps stay then).
    bool Record(TUndoKind kind, const TFolderPath& where, TTableChange&& change);
    // Record for the failure path of a command: when keeping the step itself
    // fails (no memory left), the history is cleared instead, since the table
    // no longer matches the steps; never throws.
    void RecordOrClear(TUndoKind kind, const TFolderPath& where, TTableChange&& change) noexcept;

    bool CanUndo() const noexcept { return FDone > 0; }
    bool CanRedo() const noexcept { return FDone < FSteps.size(); }
    // Undoes the newest step that is done / redoes the oldest undone step;
    // nothing (and no result) when there is none.
    std::optional<TUndoResult> Undo(TLibrary& library);
    std::optional<TUndoResult> Redo(TLibrary& library);

    // Forgets every step (New library, Load library); the saved state is the
    // present one.
    void Clear();
    // The table is now as in its file (Save library).
    void MarkSaved() noexcept { FSavedId = CurrentId(); }
    // True when undos and redos have brought the table back to the state
    // last marked saved (or cleared).
    bool IsAtSaved() const noexcept { return FSavedId == CurrentId(); }
    // The table differs from its file by what no step holds (facts read
    // from the song files again): no undo or redo brings it back to the
    // saved state.
    void MarkUnsaved() noexcept { FSavedId = std::numeric_limits<uint64_t>::max(); }

    size_t StepCount() const noexcept { return FSteps.size(); }
    size_t DoneCount() const noexcept { return FDone; }
    size_t Bytes() const noexcept { return FBytes; }
    size_t MaxSteps() const noexcept { return FMaxSteps; }
    size_t MaxBytes() const noexcept { return FMaxBytes; }

private:
    struct TStep {
        uint64_t Id;
        TUndoKind Kind;
        TFolderPath Where;
        TTableChange Change;
        size_t Bytes;
    };
    std::deque<TStep> FSteps;
    size_t FDone = 0; // steps [0, FDone) are done, the rest undone
    size_t FBytes = 0;
    size_t FMaxSteps, FMaxBytes;
    uint64_t FNextId = 1;
    uint64_t FSavedId = 0; // 0: the state with no step done

    uint64_t CurrentId() const noexcept { return FDone > 0 ? FSteps[FDone - 1].Id : 0; }
    void DropOldest();
    static size_t StepBytes(const TStep& step) noexcept;
};

// The folder path to show after an undo or a redo: path itself when its
// folder still has entries, else the deepest of its parent folders that
// does, else the top level.
TFolderPath NearestShownFolder(const TLibrary& library, const TFolderPath& path);

// The first row of the view of folder that shows one of the library rows an
// undo or a redo touched: the row of that song, or the folder row (one level
// below folder, names compared ignoring letter case) it lies in; -1 when no
// row of the view shows one.
int FirstViewRowShowingChange(const TLibrary& library, const TViewRows& view, const TFolderPath& folder,
                              const std::vector<int>& touchedRows);

} // namespace zarlo
