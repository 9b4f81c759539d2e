// Where the list stands after an undo or a redo: the first view row that
// shows a touched library row, as its song row or as the folder row it lies
// in, at every level.
#include "library/FolderView.h"
#include "library/LibraryFile.h"
#include "library/UndoHistory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zarlo;

namespace {

TLibrary Library(const std::vector<std::vector<std::string>>& entries)
{
    // title, folder1, folder2, folder3
    TLibrary t;
    for (size_t i = 0; i < entries.size(); ++i) {
        const int r = i == 0 ? 0 : t.AddBlank();
        const auto& e = entries[i];
        t.SetText(r, lcTitle, e[0]);
        t.SetText(r, lcAuthor, "by " + e[0]);
        t.SetText(r, lcPath, "/m/" + e[0] + ".mp3");
        for (int f = 0; f < 3; ++f)
            t.SetText(r, lcFolder1 + f, e[static_cast<size_t>(f) + 1]);
    }
    return t;
}

TEST(UndoneChange, TheFirstViewRowShowingATouchedRowIsItsSongOrTheFolderItLiesIn)
{
    const TLibrary lib = Library({
        {"a", "A", "B", ""},     // 0
        {"b", "A", "C", ""},     // 1
        {"c", "", "", ""},       // 2: at the top level
        {"d", "a", "c", ""},     // 3: folder names in another letter case
        {"e", "A", "B", ""},     // 4
        {"f", "A", "C", "Deep"}, // 5
    });
    const struct {
        std::vector<std::string> Folder;
        std::vector<int> Touched;
        std::string Shown; // title of the view row, "" for none
    } cases[] = {
        {{}, {2}, "c"},
        {{}, {1}, "A"},
        {{}, {3}, "A"}, // "a" is shown in the folder "A"
        {{}, {2, 1}, "A"}, // the first in view order, not in touched order
        {{}, {}, ""},
        {{}, {99}, ""},
        {{"A"}, {1}, "C"},
        {{"A"}, {2}, ""}, // not below this folder
        {{"A", "B"}, {4, 0}, "a"},
        {{"A", "B"}, {1}, ""},
        {{"A", "C", "Deep"}, {5}, "f"}, // the deepest level: songs only
    };
    for (const auto& c : cases) {
        TFolderPath folder;
        for (const std::string& caption : c.Folder)
            EnterFolder(folder, caption);
        TViewRows view;
        BuildView(lib, folder, view);
        const int v = FirstViewRowShowingChange(lib, view, folder, c.Touched);
        SCOPED_TRACE(testing::Message() << c.Folder.size() << " folders, " << c.Touched.size() << " touched");
        if (c.Shown.empty()) {
            EXPECT_EQ(v, -1);
        } else {
            ASSERT_GE(v, 0);
            EXPECT_EQ(view.Cell(vcTitle, v), c.Shown);
        }
    }
}

} // namespace
