// The folder path and the view rows of the Browse page. The library is flat;
// its three folder columns make a three-level tree that the view shows one
// folder at a time.
#include "Library.h"

#include "FileIO.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace zarlo {

void ResetFolderPath(TFolderPath& path)
{
    for (auto& c : path.Caption)
        c.clear();
    path.Level = 0;
}

void FolderUp(TFolderPath& path)
{
    if (path.Level <= 0) {
        path.Level = 0;
        return;
    }
    path.Level = std::min(path.Level, 3) - 1;
    path.Caption[path.Level].clear();
}

bool EnterFolder(TFolderPath& path, const std::string& name)
{
    if (path.Level >= 3)
        return false;
    path.Level = std::max(path.Level, 0);
    path.Caption[path.Level] = name;
    ++path.Level;
    return true;
}

void BuildView(const TTextTable& mainGrid, const TFolderPath& path, TTextTable& view)
{
    TTextTable out(ViewColCount, 1);
    if (LibraryIsEmpty(mainGrid)) {
        view = std::move(out);
        return;
    }
    const int level = std::clamp(path.Level, 0, 3);
    // Hidden panels count as blank captions, whatever the struct holds.
    std::string_view caption[3];
    for (int i = 0; i < level; ++i)
        caption[i] = path.Caption[i];
    const int rows = mainGrid.RowCount();
    int last = 0; // the row to write next; a fresh blank row is always there

    if (level < 3) {
        // Folder rows: the names one level below the current folder, once
        // each, merged ignoring letter case. A spelling met before is skipped
        // without folding it again, so the cost stays linear in the rows.
        const int nameCol = lcFolder1 + level;
        std::unordered_set<std::string_view> spellings;
        std::unordered_set<std::string> folded;
        for (int r = 0; r < rows; ++r) {
            const auto& row = mainGrid.Row(r);
            bool inside = true;
            for (int i = 0; i < level && inside; ++i)
                inside = row[static_cast<size_t>(lcFolder1 + i)] == caption[i];
            const std::string& name = row[static_cast<size_t>(nameCol)];
            if (!inside || name.empty())
                continue;
            if (!spellings.insert(name).second)
                continue;
            if (!folded.insert(FoldCase(name)).second)
                continue;
            auto& v = out.Row(last);
            v[0] = name;
            v[1] = FolderMarker;
            v[3] = "n";
            last = out.AddRow();
        }
    }

    // Song rows: entries whose three folder columns are exactly the path.
    for (int r = 0; r < rows; ++r) {
        const auto& row = mainGrid.Row(r);
        if (row[lcFolder1] != caption[0] || row[lcFolder2] != caption[1] || row[lcFolder3] != caption[2])
            continue;
        auto& v = out.Row(last);
        for (int c = 0; c < 4; ++c)
            v[static_cast<size_t>(c)] = row[static_cast<size_t>(c)];
        v[4] = std::to_string(r);
        last = out.AddRow();
    }

    // Remove the surplus blank row after the last one written.
    if (out.RowCount() > 1)
        out.SetRowCount(out.RowCount() - 1);
    view = std::move(out);
}

bool IsFolderRow(const TTextTable& view, int row)
{
    return row >= 0 && row < view.RowCount() && view.ColCount() > 1 && view.Cell(1, row) == FolderMarker;
}

int ViewLibraryRow(const TTextTable& view, int row)
{
    if (row < 0 || row >= view.RowCount() || view.ColCount() <= 4)
        return -1;
    int n;
    if (!TryStrToInt(view.Cell(4, row), n) || n < 0)
        return -1;
    return n;
}

std::string RowInfoText(const TTextTable& mainGrid, const TTextTable& view, int row)
{
    int lib = ViewLibraryRow(view, row);
    // A stale view (after a failed load, say) may link to rows that no longer
    // exist: never follow those.
    if (lib < 0 || lib >= mainGrid.RowCount() || mainGrid.ColCount() <= lcPath)
        return std::string();
    return ExtractFileName(mainGrid.Cell(lcPath, lib));
}

TListPlacement ArrangeBrowseList(const TTextTable& view, int level, bool queueShown)
{
    static constexpr int LevelTop[4] = {3, 20, 37, 54};
    TListPlacement p;
    p.Visible = !TableIsEmpty(view, 3);
    p.Top = queueShown ? 20 : LevelTop[std::clamp(level, 0, 3)];
    const long long height = static_cast<long long>(view.RowCount()) * 18 + 1;
    p.Height = static_cast<int>(std::min<long long>(height, 166 - p.Top));
    return p;
}

} // namespace zarlo
