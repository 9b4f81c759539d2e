// The listening views in the real window: a view row at the top level opens
// its flat list under its name, Enter there plays, Space marks, Escape goes
// back to the view's row, and the open list follows a change of the library.
#include "app/WindowTest.h"

#include "library/ListeningViews.h"

using namespace zarlo;

namespace {

class ListeningViewsWindowTest : public test::TWindowTest {
protected:
    TMainWindow& Start(int songs)
    {
        TLibrary lib;
        for (int i = 0; i < songs; ++i) {
            const int r = i == 0 ? 0 : lib.AddBlank();
            lib.SetTexts(r, {"Song " + std::to_string(i), "Au", "", "n", Path("song" + std::to_string(i) + ".mp3")});
        }
        SaveLibraryFile(lib, Path("lib.zdb"), TLibraryFormat::Database);
        test::WriteSettingsFile(Ini(), {"LASTLIB=" + Path("lib.zdb"), "AUTOLOAD=True"});
        Create();
        Show();
        Window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Window.get()));
        return *Window;
    }
    int RowNamed(const std::string& name) const
    {
        for (int r = 0; r < Window->ViewRows().RowCount(); ++r)
            if (Window->ViewRows().Name(r) == name)
                return r;
        return -1;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> out;
        for (int r = 0; r < Window->ViewRows().RowCount(); ++r)
            out.emplace_back(Window->ViewRows().Name(r));
        return out;
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : Window.get();
        QTest::keyClick(to, static_cast<Qt::Key>(key), mods);
    }
};

TEST_F(ListeningViewsWindowTest, AViewOpensUnderItsNameFollowsTheLibraryAndEscapeGoesBack)
{
    TMainWindow& w = Start(3);
    ASSERT_EQ(Names(), (std::vector<std::string>{"Recently added", "Most played", "Never played", "Top rated",
                                                 "Missing songs", "Song 0", "Song 1", "Song 2"}));
    w.List()->SetCurrentRow(RowNamed("Song 2"));
    Key(Qt::Key_5, Qt::ControlModifier);
    w.List()->SetCurrentRow(RowNamed("Song 0"));
    Key(Qt::Key_4, Qt::ControlModifier);

    w.List()->SetCurrentRow(RowNamed("Top rated"));
    Key(Qt::Key_Return);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Song 2", "Song 0"}));
    EXPECT_TRUE(w.FolderPanel(0)->isVisible());
    EXPECT_EQ(w.FolderPanel(0)->text(), QStringLiteral("Top rated"));
    // Space marks the song in the library; Ctrl+0 takes it out of the view.
    Key(Qt::Key_Space);
    EXPECT_EQ(w.Library().Text(lcMark, 2), "y");
    Key(Qt::Key_Space);
    w.List()->SetCurrentRow(1);
    Key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Song 2"}));
    // An undo brings it back into the open view.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Song 2", "Song 0"}));

    // Every song's file is missing; none has been played.
    Key(Qt::Key_Escape);
    EXPECT_FALSE(w.FolderPanel(0)->isVisible());
    EXPECT_EQ(w.List()->CurrentRow(), RowNamed("Top rated"));
    w.List()->SetCurrentRow(RowNamed("Missing songs"));
    Key(Qt::Key_Return);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Song 0", "Song 1", "Song 2"}));
    Key(Qt::Key_Backspace);
    w.List()->SetCurrentRow(RowNamed("Most played"));
    Key(Qt::Key_Return);
    EXPECT_EQ(Names(), std::vector<std::string>{""}) << "one blank row";
}

} // namespace
