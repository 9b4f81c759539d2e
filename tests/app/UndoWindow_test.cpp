// Undo and redo of library changes in the real main window (keys on the
// Browse page, the view brought to the change), the title's "changed" mark,
// and the question before unsaved changes go when the window closes, a new
// library starts or another one is loaded.
#include "app/ControlNames.h"
#include "app/WindowTest.h"
#include "library/LibraryFile.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace zarlo;
using namespace zarlo::test;

namespace {

using TRows = std::vector<std::vector<std::string>>;

// One library entry as the tests need it. Mark is "y" for a selected entry and "n" for one that is
// not; F1 to F3 are the folder names from the top level down, and an entry with all three empty
// lies at the top level itself.
struct TEntry {
    std::string Title, Mark, F1, F2, F3;
};

// The path comes from the title, "a0" giving "/music/a0.mp3", so entries with different titles
// also differ in path. No song file is made there.
TLibrary MakeLibrary(const std::vector<TEntry>& entries)
{
    TLibrary t;
    for (const TEntry& e : entries) {
        const int r = AppendEntry(t);
        // The order must be that of the library's columns, because the loop below writes by column
        // number. The two blanks are the author and the duration.
        const std::string cells[LibraryFieldCount] = {e.Title, "",   "",  e.Mark, "/music/" + e.Title + ".mp3",
                                                      e.F1,    e.F2, e.F3};
        for (int c = 0; c < LibraryFieldCount; ++c)
            t.SetText(r, c, cells[c]);
    }
    return t;
}

// Takes a copy of every row's texts, so a state kept from before a change can be compared whole,
// order included, with the library after undo or redo.
TRows Rows(const TLibrary& t)
{
    TRows out;
    for (int r = 0; r < t.Count(); ++r)
        out.push_back(t.Texts().Row(r));
    return out;
}

std::string SmallSong() { return std::string(ZARLO_TEST_DATA) + "/media/m25-l3-cbr16-mono-8k.mp3"; }

class UndoWindowTest : public TWindowTest {
protected:
    // Starts the window with the library saved as lib.zlb and loaded at
    // start-up, shown and active so its keys reach it.
    TMainWindow& Start(const std::vector<TEntry>& entries)
    {
        // Both files must be there before Create(), as the library is loaded while the window
        // starts. The unnamed stream in the next statement is closed at its semicolon, so the
        // settings are completely written by then.
        SaveLibrary(MakeLibrary(entries), Path("lib.zlb"));
        std::ofstream(Ini(), std::ios::binary) << "[ZARLO]\r\nLASTLIB=" << Path("lib.zlb") << "\r\nAUTOLOAD=True\r\n";
        Create();
        Show();
        Window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Window.get()));
        Dialogs.Errors.clear(); // the player module's absence at start-up
        return *Window;
    }
    // Sends the key to the widget that has the focus, as real typing would, and to the window
    // itself if none has it. Ctrl is the default modifier, so Key(Qt::Key_Y) means Ctrl+Y.
    void Key(int key, Qt::KeyboardModifiers mods = Qt::ControlModifier)
    {
        QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : Window.get();
        QTest::keyClick(to, static_cast<Qt::Key>(key), mods);
    }
    void Undo() { Key(Qt::Key_Z); }
    void Redo() { Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }
    // Searches only the rows now in view, folder rows included, and returns a view row, which is
    // not the entry's row in the library. -1 means the open folder does not show that title.
    int ViewRowOf(const std::string& title) const
    {
        for (int v = 0; v < Window->ViewRows().RowCount(); ++v)
            if (Window->ViewRows().Cell(vcTitle, v) == title)
                return v;
        return -1;
    }
    // The folder must be in view, since ViewRowOf's -1 would otherwise be passed on as the row.
    void OpenFolder(const std::string& name)
    {
        Window->List()->SetCurrentRow(ViewRowOf(name));
        DoubleClickRow(ViewRowOf(name));
    }
};

TEST_F(UndoWindowTest, DeleteWithSelectionInThreeFoldersIsUndoneAndRedoneByKeys)
{
    // Delete takes the current row and every selected entry, wherever it lies: a1 is made current
    // below, and b1, c1 and a2 are marked "y". Of six entries a0 and top remain, hence the size of
    // 2.
    TMainWindow& w = Start({{"a0", "n", "A", "", ""},
                            {"b1", "y", "B", "", ""},
                            {"a1", "n", "A", "", ""},
                            {"c1", "y", "C", "D", ""},
                            {"a2", "y", "A", "", ""},
                            {"top", "n", "", "", ""}});
    const TRows start = Rows(w.Library());
    EXPECT_FALSE(w.isWindowModified());

    OpenFolder("A");
    ASSERT_EQ(w.FolderPath().Level, 1);
    w.List()->SetCurrentRow(ViewRowOf("a1"));
    ASSERT_EQ(w.List()->CurrentRow(), 1);
    ClickButton(ctl::DeleteItem); // a1 with the selected a2, b1 and c1
    const TRows deleted = Rows(w.Library());
    ASSERT_EQ(deleted.size(), 2u);
    EXPECT_TRUE(w.isWindowModified());
    // Without this step the checks of folder and row after Undo() would hold even if undo never
    // moved the view.
    ClickButton(ctl::FolderUp); // the view leaves the folder of the change

    Undo();
    EXPECT_EQ(Rows(w.Library()), start);
    EXPECT_FALSE(w.isWindowModified()) << "back as loaded";
    EXPECT_EQ(w.FolderPath().Level, 1);
    EXPECT_EQ(w.FolderPath().Caption[0], "A");
    EXPECT_EQ(w.List()->CurrentRow(), 1) << "the deleted row in sight";
    EXPECT_EQ(w.ViewRows().Cell(vcTitle, 1), "a1");

    Redo();
    EXPECT_EQ(Rows(w.Library()), deleted);
    EXPECT_TRUE(w.isWindowModified());
    // Redo has just used up the step, so it is undone once more to give the second redo key,
    // Ctrl+Y, something to do.
    Undo();
    Key(Qt::Key_Y);
    EXPECT_EQ(Rows(w.Library()), deleted);

    // On another page the keys leave the library alone.
    ClickButton(ctl::ShowAboutPage);
    ASSERT_EQ(w.CurrentPage(), pgAbout);
    // A step is waiting to be undone here, so unchanged rows show that the key was ignored and not
    // that the history was empty.
    Undo();
    EXPECT_EQ(Rows(w.Library()), deleted);
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(UndoWindowTest, AnUndoneRenameBringsTheFolderRowIntoSight)
{
    TMainWindow& w = Start({{"t", "n", "", "", ""}, {"a", "n", "A", "", ""}, {"b", "n", "B", "", ""}});
    w.List()->SetCurrentRow(ViewRowOf("B"));
    ClickButton(ctl::EditItem);
    ASSERT_EQ(w.CurrentPage(), pgAdd);
    // Entry b is the only one in folder B, so renaming its folder to Z makes the row B vanish from
    // the view.
    w.Edit(QString::fromLatin1(ctl::EntryFolder1))->setText("Z");
    ClickButton(ctl::CommitEntry);
    ASSERT_EQ(ViewRowOf("B"), -1);
    // Moves the current row away from the renamed folder, so that finding it on row 1 afterwards
    // is the work of the undo.
    w.List()->SetCurrentRow(0);

    Undo();
    ASSERT_EQ(ViewRowOf("B"), 1);
    EXPECT_EQ(w.List()->CurrentRow(), 1);
    EXPECT_EQ(w.Library().Text(lcFolder1, 2), "B");
}

TEST_F(UndoWindowTest, AnImportIsOneStepAlsoWhenAFileStopsIt)
{
    std::vector<std::string> files;
    for (int i = 0; i < 200; ++i) {
        files.push_back(Path("song" + std::to_string(i) + ".mp3"));
        std::filesystem::copy_file(SmallSong(), files.back());
    }
    struct TCase {
        const char* Name;
        // Index of the picked file that is replaced by the unreadable one. Counted from 0, 120 is
        // the 121st file, so the 120 before it are added.
        size_t StopAt; // files.size(): none stops it
        int Added;
    };
    const TCase cases[] = {{"all read", 200, 200}, {"stopped at the 121st", 120, 120}};
    // The import runs without root's rights, so the folder must be open to other users; otherwise
    // the first file would already fail. Root could read the mode 0 file, and nothing would stop
    // the import.
    ASSERT_EQ(::chmod(Folder().c_str(), 0755), 0);
    const std::string locked = Path("locked.mp3");
    std::filesystem::copy_file(SmallSong(), locked);
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMainWindow& w = Start({{"old", "n", "F", "", ""}});
        const TRows start = Rows(w.Library());
        std::vector<std::string> picked = files;
        if (c.StopAt < picked.size())
            picked[c.StopAt] = locked;
        Dialogs.Picks = {picked};
        {
            TAsNobody nobody;
            ClickButton(ctl::AddFiles);
        }
        ASSERT_EQ(w.Library().Count(), 1 + c.Added);
        // One step for the whole import, be it 200 files or 120: a single Undo() must take all of
        // them out.
        EXPECT_EQ(w.History().DoneCount(), 1u);

        Undo();
        EXPECT_EQ(Rows(w.Library()), start);
        EXPECT_FALSE(w.History().CanUndo());
        Redo();
        EXPECT_EQ(w.Library().Count(), 1 + c.Added);
        // Row 0 is the entry "old", so the last added song is in row c.Added and came from
        // picked[c.Added - 1]. In the stopped case that is row 120 and picked[119], the file just
        // before the locked one.
        EXPECT_EQ(w.Library().Text(lcPath, c.Added), picked[static_cast<size_t>(c.Added) - 1]);
        Window.reset();
    }
}

TEST_F(UndoWindowTest, NewLibraryAndSaveEndWhatCanBeUndoneAndTheMark)
{
    TMainWindow& w = Start({{"s1", "y", "", "", ""}, {"s2", "y", "", "", ""}});
    ClickButton(ctl::ClearSelection);
    EXPECT_TRUE(w.isWindowModified());
    // From here on the mark is measured against the saved state: undoing to the rows first loaded
    // now counts as a change, and redoing returns to what the file holds.
    ClickButton(ctl::SaveLibrary);
    EXPECT_FALSE(w.isWindowModified());
    EXPECT_TRUE(w.History().CanUndo()) << "a save keeps the steps";
    Undo();
    EXPECT_TRUE(w.isWindowModified()) << "the saved file has no marks";
    Redo();
    EXPECT_FALSE(w.isWindowModified());

    ClickButton(ctl::NewLibrary);
    EXPECT_TRUE(Dialogs.Questions.empty()) << "nothing unsaved";
    EXPECT_EQ(w.History().StepCount(), 0u);
    Undo();
    EXPECT_TRUE(LibraryIsEmpty(w.Library()));
    EXPECT_FALSE(w.isWindowModified());
}

// Close, New Library and Load library with each answer to the question.
TEST_F(UndoWindowTest, TheQuestionBeforeUnsavedChangesGo)
{
    enum TAction { Close, New, Load };
    SaveLibrary(MakeLibrary({{"other", "n", "", "", ""}}), Path("other.zlb"));
    for (TAction action : {Close, New, Load}) {
        for (TSaveAnswer answer : {TSaveAnswer::Save, TSaveAnswer::Discard, TSaveAnswer::Cancel}) {
            SCOPED_TRACE(testing::Message() << "action " << action << ", answer " << static_cast<int>(answer));
            // Fresh dialogs for each of the nine rounds: Close and New leave the file name in
            // Answers unused, and the lists of questions asked are compared as a whole.
            Dialogs = TFakeDialogs();
            // Writes lib.zlb anew, since a round answered with Save has changed it.
            TMainWindow& w = Start({{"s1", "y", "", "", ""}, {"s2", "n", "", "", ""}});
            const TRows loaded = Rows(w.Library());
            ClickButton(ctl::ClearSelection);
            const TRows changed = Rows(w.Library());
            ASSERT_NE(changed, loaded);

            Dialogs.SaveAnswers = {answer};
            Dialogs.Answers = {Path("other.zlb")};
            switch (action) {
            case Close: w.close(); break;
            case New: ClickButton(ctl::NewLibrary); break;
            case Load: ClickButton(ctl::LoadLibrary); break;
            }
            EXPECT_EQ(Dialogs.Questions, std::vector<std::string>{"Save changes to " + Path("lib.zlb") + "?"});
            // Reads the file from disk, not the window's library: only the answer Save may have
            // altered it.
            EXPECT_EQ(Rows(ReadLibraryFile(Path("lib.zlb"))), answer == TSaveAnswer::Save ? changed : loaded);
            const bool goneOn = answer != TSaveAnswer::Cancel;
            switch (action) {
            case Close: EXPECT_EQ(w.isVisible(), !goneOn); break;
            case New: EXPECT_EQ(LibraryIsEmpty(w.Library()), goneOn); break;
            case Load:
                // The question comes before the file dialog, so after Cancel that dialog must not
                // have opened at all.
                EXPECT_EQ(Dialogs.OpenAsked.size(), goneOn ? 1u : 0u);
                EXPECT_EQ(w.LibraryFileName(), Path(goneOn ? "other.zlb" : "lib.zlb"));
                break;
            }
            if (!goneOn) {
                EXPECT_EQ(Rows(w.Library()), changed) << "Cancel leaves everything as it was";
                EXPECT_TRUE(w.isWindowModified());
            } else if (action != Close) {
                EXPECT_FALSE(w.isWindowModified());
            }
            EXPECT_TRUE(Dialogs.Errors.empty());
            Window.reset();
        }
    }
}

TEST_F(UndoWindowTest, SaveForALibraryWithoutANameAsksForOne)
{
    for (const bool named : {true, false}) {
        SCOPED_TRACE(named ? "a name given" : "the save dialog cancelled");
        Dialogs = TFakeDialogs();
        TMainWindow& w = Start({});
        ClickButton(ctl::NewLibrary); // no name, nothing to ask
        Dialogs.Picks = {{SmallSong()}};
        ClickButton(ctl::AddFiles); // a change to a library without a file
        ASSERT_TRUE(w.isWindowModified());
        ASSERT_TRUE(w.LibraryFileName().empty());
        const TRows changed = Rows(w.Library());

        Dialogs.SaveAnswers = {TSaveAnswer::Save};
        const std::string file = Path(named ? "named.zlb" : "unnamed.zlb");
        // With no answer queued the save dialog returns without a name, which stands for the user
        // cancelling it.
        if (named)
            Dialogs.Answers = {file};
        ClickButton(ctl::NewLibrary);
        EXPECT_EQ(Dialogs.Questions, std::vector<std::string>{"Save changes to the new library?"});
        // One save dialog in both rounds. Cancelling it must also stop the New Library that led to
        // it, or the unsaved song would be lost.
        EXPECT_EQ(Dialogs.SaveAsked.size(), 1u);
        if (named) {
            EXPECT_EQ(Rows(ReadLibraryFile(file)), changed);
            EXPECT_TRUE(LibraryIsEmpty(w.Library()));
        } else {
            EXPECT_FALSE(std::filesystem::exists(file));
            EXPECT_EQ(Rows(w.Library()), changed);
            EXPECT_TRUE(w.isWindowModified());
        }
        Window.reset();
    }
}

TEST_F(UndoWindowTest, ALoadedLibraryWithGapsShowsThoseEntries)
{
    // An entry is shown in the folder before its first empty level: "gap" (A, empty, C) in A, and
    // "none" (empty, X) at the top. "deep" has no gap, so A shows its folder B instead.
    Start({{"gap", "n", "A", "", "C"}, {"deep", "n", "A", "B", ""}, {"none", "n", "", "X", ""}});
    ASSERT_EQ(ViewRowOf("A"), 0);
    EXPECT_EQ(ViewRowOf("none"), 1) << "shown at the top level, its last filled folder before the gap";
    OpenFolder("A");
    EXPECT_NE(ViewRowOf("gap"), -1);
    EXPECT_NE(ViewRowOf("B"), -1);
}

} // namespace
