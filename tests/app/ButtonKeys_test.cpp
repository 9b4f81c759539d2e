// The keys a newcomer tries on the Browse page do what the buttons do, and
// each button's tool tip names its keys. Offscreen, the window active.
#include "app/ControlNames.h"
#include "app/WindowTest.h"
#include "library/LibraryFile.h"
#include "skin/ImageButton.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLineEdit>
#include <QUrl>
#include <filesystem>

using namespace zarlo;
using namespace zarlo::test;

namespace {

// Catches the documents the program hands to the desktop.
class TUrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> Urls;
public slots:
    void Open(const QUrl& url) { Urls.push_back(url); }
};

class ButtonKeysTest : public TWindowTest {
protected:
    // Songs A and B in the folder "Rock", song C at the top level; the window
    // shown and active.
    TMainWindow& Start()
    {
        TLibrary t;
        const char* songs[3][2] = {{"A", "Rock"}, {"B", "Rock"}, {"C", ""}};
        for (const auto& s : songs) {
            const int r = AppendEntry(t);
            t.SetText(r, lcTitle, s[0]);
            t.SetText(r, lcPath, Path(std::string(s[0]) + ".mp3"));
            t.SetText(r, lcFolder1, s[1]);
        }
        SaveLibrary(t, Path("lib.zlb"));
        WriteSettingsFile(Ini(), {"AUTOLOAD=True", "LASTLIB=" + Path("lib.zlb")});
        Create();
        Show();
        Window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Window.get()));
        return *Window;
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, key, modifiers);
    }
    std::string CurrentTitle() const { return Window->ViewRows().Cell(vcTitle, Window->List()->CurrentRow()); }
};

} // namespace

TEST_F(ButtonKeysTest, DeleteBackspaceF1AndTheAddKeysDoWhatTheirButtonsDo)
{
    TMainWindow& w = Start();
    ASSERT_EQ(QApplication::focusWidget(), w.List());
    ASSERT_EQ(CurrentTitle(), "Rock");
    Key(Qt::Key_Return);
    ASSERT_EQ(w.FolderPath().Level, 1);
    ASSERT_EQ(CurrentTitle(), "A");

    // Delete: the current song goes, as with the Delete item button, and
    // Ctrl+Z brings it back.
    Key(Qt::Key_Delete);
    EXPECT_EQ(w.Library().Count(), 2);
    EXPECT_EQ(w.ViewRows().RowCount(), 1);
    EXPECT_EQ(CurrentTitle(), "B");
    EXPECT_TRUE(w.isWindowModified());
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.Library().Count(), 3);
    EXPECT_EQ(w.ViewRows().RowCount(), 2);

    // In the find line the two keys edit the text.
    Key(Qt::Key_F, Qt::ControlModifier);
    auto* find = w.findChild<QLineEdit*>(QString::fromLatin1(ctl::SearchLine));
    ASSERT_TRUE(find && find->hasFocus());
    QTest::keyClicks(find, QStringLiteral("abc"));
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Home);
    Key(Qt::Key_Delete);
    EXPECT_EQ(find->text(), QStringLiteral("b"));
    EXPECT_EQ(w.Library().Count(), 3);
    Key(Qt::Key_Escape);
    ASSERT_EQ(w.FolderPath().Level, 1);
    ASSERT_EQ(QApplication::focusWidget(), w.List());

    // Ctrl+O and Ctrl+Shift+O: the dialogs of Add file(s) and Add folder
    // (both answered with nothing, so the library stays).
    Key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(Dialogs.PickAsked.size(), 1u);
    Key(Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Dialogs.FolderAsked.size(), 1u);
    EXPECT_EQ(w.Library().Count(), 3);

    // Backspace: one folder up, as the Folder up button.
    Key(Qt::Key_Backspace);
    EXPECT_EQ(w.FolderPath().Level, 0);
    EXPECT_EQ(w.ViewRows().RowCount(), 2);

    // F1: the help page, as the help mark.
    std::filesystem::create_directory(Path("help"));
    WriteBytes(Path("help/index.html"), "<html></html>");
    TUrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "Open");
    Key(Qt::Key_F1);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(catcher.Urls.size(), 1);
    EXPECT_EQ(catcher.Urls[0].toLocalFile().toStdString(), Path("help/index.html"));
    EXPECT_EQ(w.FolderPath().Level, 0);
    EXPECT_EQ(w.Library().Count(), 3);
}

TEST_F(ButtonKeysTest, EachButtonsToolTipNamesItsKeysAndItsAccessibleNameStaysItsName)
{
    const struct {
        const char* Button;
        const char* Name;
        const char* Tip;
    } cases[] = {
        {ctl::DeleteItem, "Delete item", "Delete item (Del)"},
        {ctl::FolderUp, "Folder up", "Folder up (Backspace, Ctrl+Up)"},
        {ctl::SelectRowAbove, "Move up", "Move up (Up)"},
        {ctl::SelectRowBelow, "Move down", "Move down (Down)"},
        {ctl::OpenSearch, "Find", "Find (Ctrl+F)"},
        {ctl::SaveLibrary, "Save library", "Save library (Shift+click or Ctrl+Shift+S: Save library as)"},
        {ctl::Help, "Help", "Help (F1)"},
        {ctl::Play, "Play", "Play (Ctrl+Alt+P)"},
        {ctl::PauseOrResume, "Pause/Resume", "Pause/Resume (Ctrl+Alt+P)"},
        {ctl::Stop, "Stop", "Stop (Ctrl+Alt+S)"},
        {ctl::NextSong, "Next song", "Next song (Ctrl+Alt+N)"},
        {ctl::AddFiles, "Add file(s)", "Add file(s) (Ctrl+O)"},
        {ctl::AddFolder, "Add folder", "Add folder (Ctrl+Shift+O)"},
    };
    TMainWindow& w = Start();
    for (const auto& c : cases) {
        const QWidget* control = w.findChild<QWidget*>(QString::fromLatin1(c.Button));
        ASSERT_NE(control, nullptr) << c.Button;
        EXPECT_EQ(control->toolTip().toStdString(), c.Tip);
        EXPECT_EQ(control->accessibleName().toStdString(), c.Name);
    }
}

#include "ButtonKeys_test.moc"
