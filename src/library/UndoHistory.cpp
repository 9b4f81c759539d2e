#include "library/UndoHistory.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace zarlo {

namespace {

// Heap bytes of a text beyond the string object itself (short texts live
// inside it).
inline size_t TextBytes(const std::string& s) noexcept
{
    return s.capacity() > std::string().capacity() ? s.capacity() + 1 : 0;
}

size_t RowBytes(const std::vector<std::string>& row) noexcept
{
    size_t n = row.capacity() * sizeof(std::string);
    for (const auto& s : row)
        n += TextBytes(s);
    return n;
}

constexpr uint64_t NeverSaved = std::numeric_limits<uint64_t>::max();

} // namespace

void TTableChange::SetCell(TTextTable& table, int row, int col, std::string text)
{
    auto cell = table.Cell(col, row);
    if (cell == text)
        return;
    if (FAddedFrom >= 0 && row >= FAddedFrom) {
        cell = std::move(text);
        return;
    }
    if (FParts.empty() || FParts.back().Kind != TPartKind::Cells)
        FParts.push_back(TPart(TPartKind::Cells));
    cell.swap(text);
    FParts.back().Cells.push_back(TCell{row, col, std::move(text)});
}

int TTableChange::AddRow(TTextTable& table)
{
    const int row = table.AddRow();
    if (FParts.empty() || FParts.back().Kind != TPartKind::Appended ||
        FParts.back().First + static_cast<int>(FParts.back().Count) != row) {
        TPart part(TPartKind::Appended);
        part.First = row;
        part.InTable = true;
        FParts.push_back(std::move(part));
        if (FAddedFrom < 0)
            FAddedFrom = row;
    }
    ++FParts.back().Count;
    return row;
}

size_t TTableChange::RemoveRows(TTextTable& table, const std::vector<char>& drop)
{
    TPart part(TPartKind::Removed);
    const int rows = table.RowCount();
    int kept = 0;
    for (int r = 0; r < rows; ++r) {
        if (drop[static_cast<size_t>(r)]) {
            part.Places.push_back(r);
            part.Rows.push_back(table.Row(r).Take());
            continue;
        }
        if (kept != r)
            table.Row(kept).swap(table.Row(r));
        ++kept;
    }
    part.Count = part.Places.size();
    if (part.Count == 0)
        return 0;
    // The rows at the end are the ones moved out; they go without freeing
    // anything.
    if (kept == 0) {
        table.SetRowCount(1);
        table.BlankRow(0);
        part.BlankLeft = true;
    } else {
        table.SetRowCount(kept);
    }
    // The change holds the removed rows now: the part's state is "out".
    part.InTable = false;
    const size_t count = part.Count;
    FParts.push_back(std::move(part));
    return count;
}

void TTableChange::Swap(TPart& part, TTextTable& table, bool backwards, std::vector<int>& touched)
{
    switch (part.Kind) {
    case TPartKind::Cells: {
        const auto swapCell = [&](TCell& c) {
            table.Cell(c.Col, c.Row).swap(c.Text);
            touched.push_back(c.Row);
        };
        if (backwards)
            std::for_each(part.Cells.rbegin(), part.Cells.rend(), swapCell);
        else
            std::for_each(part.Cells.begin(), part.Cells.end(), swapCell);
        break;
    }
    case TPartKind::Appended:
        if (part.InTable) {
            part.Rows.resize(part.Count);
            for (size_t i = 0; i < part.Count; ++i)
                table.Row(part.First + static_cast<int>(i)).swap(part.Rows[i]);
            table.SetRowCount(part.First);
        } else {
            for (size_t i = 0; i < part.Count; ++i) {
                table.Row(table.AddRow()).swap(part.Rows[i]);
                touched.push_back(part.First + static_cast<int>(i));
            }
            part.Rows = {};
        }
        part.InTable = !part.InTable;
        break;
    case TPartKind::Removed:
        if (part.InTable) {
            // Take the rows out again at their places, keeping the order of
            // the rest; rows above the first place stay where they are.
            int kept = part.Places.front();
            size_t next = 0;
            part.Rows.resize(part.Count);
            const int rows = table.RowCount();
            for (int r = kept; r < rows; ++r) {
                if (next < part.Count && part.Places[next] == r) {
                    table.Row(r).swap(part.Rows[next++]);
                    continue;
                }
                table.Row(kept++).swap(table.Row(r));
            }
            if (kept == 0) {
                table.SetRowCount(1);
                table.BlankRow(0);
            } else {
                table.SetRowCount(kept);
            }
        } else {
            // Put the rows back at their places: the table grows by their
            // count and, from the end down to the first place, each slot
            // takes either its returning row or the next row of the rest.
            const int rest = part.BlankLeft ? 0 : table.RowCount();
            const int total = rest + static_cast<int>(part.Count);
            table.SetRowCount(total);
            int from = rest - 1;
            for (int slot = total - 1, j = static_cast<int>(part.Count) - 1; j >= 0; --slot) {
                if (part.Places[static_cast<size_t>(j)] == slot)
                    table.Row(slot).swap(part.Rows[static_cast<size_t>(j--)]);
                else
                    table.Row(slot).swap(table.Row(from--));
            }
            part.Rows = {};
            touched.insert(touched.end(), part.Places.begin(), part.Places.end());
        }
        part.InTable = !part.InTable;
        break;
    }
}

std::vector<int> TTableChange::Undo(TTextTable& table)
{
    std::vector<int> touched;
    for (auto it = FParts.rbegin(); it != FParts.rend(); ++it)
        Swap(*it, table, true, touched);
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    return touched;
}

std::vector<int> TTableChange::Redo(TTextTable& table)
{
    std::vector<int> touched;
    for (auto& part : FParts)
        Swap(part, table, false, touched);
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    return touched;
}

size_t TTableChange::Bytes() const noexcept
{
    size_t n = sizeof(*this) + FParts.capacity() * sizeof(TPart);
    for (const auto& part : FParts) {
        n += part.Places.capacity() * sizeof(int) + part.Cells.capacity() * sizeof(TCell) +
             part.Rows.capacity() * sizeof(std::vector<std::string>);
        for (const auto& c : part.Cells)
            n += TextBytes(c.Text);
        for (const auto& row : part.Rows)
            n += RowBytes(row);
    }
    return n;
}

size_t TUndoHistory::StepBytes(const TStep& step) noexcept
{
    return sizeof(TStep) + step.Change.Bytes() + TextBytes(step.Where.Caption[0]) + TextBytes(step.Where.Caption[1]) +
           TextBytes(step.Where.Caption[2]);
}

bool TUndoHistory::Record(TUndoKind kind, const TFolderPath& where, TTableChange&& change)
{
    if (change.Empty())
        return false;
    while (FSteps.size() > FDone) {
        FBytes -= FSteps.back().Bytes;
        FSteps.pop_back();
    }
    TStep step{FNextId++, kind, where, std::move(change), 0};
    step.Bytes = StepBytes(step);
    if (step.Bytes > FMaxBytes || FMaxSteps == 0) {
        // Too large to keep: no older step can be undone past it.
        Clear();
        FSavedId = NeverSaved;
        return true;
    }
    FBytes += step.Bytes;
    FSteps.push_back(std::move(step));
    ++FDone;
    while (FSteps.size() > FMaxSteps || FBytes > FMaxBytes)
        DropOldest();
    return true;
}

void TUndoHistory::DropOldest()
{
    const TStep& oldest = FSteps.front();
    // The state with no step done becomes the state after the oldest step.
    if (FSavedId == oldest.Id)
        FSavedId = 0;
    else if (FSavedId == 0)
        FSavedId = NeverSaved;
    FBytes -= oldest.Bytes;
    FSteps.pop_front();
    --FDone;
}

std::optional<TUndoResult> TUndoHistory::Undo(TTextTable& table)
{
    if (!CanUndo())
        return std::nullopt;
    TStep& step = FSteps[--FDone];
    TUndoResult result{step.Kind, step.Where, step.Change.Undo(table)};
    table.CompactIfWasteful();
    FBytes -= step.Bytes;
    step.Bytes = StepBytes(step);
    FBytes += step.Bytes;
    return result;
}

std::optional<TUndoResult> TUndoHistory::Redo(TTextTable& table)
{
    if (!CanRedo())
        return std::nullopt;
    TStep& step = FSteps[FDone++];
    TUndoResult result{step.Kind, step.Where, step.Change.Redo(table)};
    table.CompactIfWasteful();
    FBytes -= step.Bytes;
    step.Bytes = StepBytes(step);
    FBytes += step.Bytes;
    return result;
}

void TUndoHistory::Clear()
{
    FSteps.clear();
    FDone = 0;
    FBytes = 0;
    FSavedId = 0;
}

TFolderPath NearestShownFolder(const TTextTable& mainGrid, const TFolderPath& path)
{
    // The deepest level whose folders (the path's captions down to it) an
    // entry still lies in: one pass over the table.
    const int level = std::clamp(path.Level, 0, 3);
    int deepest = 0;
    if (!LibraryIsEmpty(mainGrid)) {
        for (int r = 0; r < mainGrid.RowCount() && deepest < level; ++r) {
            const auto& row = mainGrid.Row(r);
            int i = 0;
            while (i < level && row[static_cast<size_t>(lcFolder1 + i)] == path.Caption[i])
                ++i;
            deepest = std::max(deepest, i);
        }
    }
    TFolderPath shown;
    for (int i = 0; i < deepest; ++i)
        EnterFolder(shown, path.Caption[i]);
    return shown;
}

void TUndoHistory::RecordOrClear(TUndoKind kind, const TFolderPath& where, TTableChange&& change) noexcept
{
    try {
        Record(kind, where, std::move(change));
    } catch (...) {
        Clear();
    }
}

} // namespace zarlo
