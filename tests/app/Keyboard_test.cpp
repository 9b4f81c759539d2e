// The window from the keyboard and as screen readers see it: Tab walks the
// Browse page's controls in their order, Space and Enter press a focused
// picture control, the Browse list has the focus after commands, dialogs and
// imports, the focus mark shows only on the focused control, and every
// picture control and edit has an accessible name, role and action; the
// player panel's sliders are reached with Tab, moved with keys and are
// sliders with values for screen readers.
#include "app/ControlNames.h"
#include "app/WindowTest.h"
#include "library/FolderView.h"
#include "player/ui/Slider.h"
#include "skin/ImageButton.h"
#include "skin/Skin.h"

#include <algorithm>
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QStackedWidget>
#include <vector>

using namespace zarlo;

namespace {

std::string Song(const char* fixture) { return std::string(ZARLO_TEST_DATA) + "/media/" + fixture; }

class KeyboardTest : public zarlo::test::TWindowTest {
protected:
    // The window shown and active, over a library of two songs in two genre
    // folders (imported through Add file(s) with the mouse).
    TMainWindow& StartWithTwoFolders()
    {
        Create();
        Show();
        Window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Window.get()));
        Dialogs.Picks = {{Song("tag-latin1-v1.mp3"), Song("m1-l3-cbr128-js.mp3")}};
        ClickButton(ctl::AddFiles);
        EXPECT_EQ(Window->ViewRows().RowCount(), 2);
        return *Window;
    }
    static QWidget* Focused() { return QApplication::focusWidget(); }
    static std::string FocusedName() { return Focused() ? Focused()->objectName().toStdString() : "(none)"; }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        ASSERT_NE(Focused(), nullptr);
        QTest::keyClick(Focused(), key, modifiers);
    }
    QWidget* Control(const char* name) const { return Window->findChild<QWidget*>(QString::fromLatin1(name)); }
};

TEST_F(KeyboardTest, TabWalksTheListThenTheBrowseButtonsInTheirOrderThenTheTitleMarks)
{
    TMainWindow& w = StartWithTwoFolders();
    ASSERT_EQ(Focused(), w.List());
    // The page's buttons in the order the page made them (its table); the
    // player panel's are hidden while nothing plays.
    std::vector<std::string> expected{ctl::BrowseList};
    QWidget* page = w.Pages()->widget(pgBrowse);
    for (const TImageButton* b : page->findChildren<TImageButton*>(Qt::FindDirectChildrenOnly))
        expected.push_back(b->objectName().toStdString());
    for (const char* mark : {ctl::Help, ctl::Minimize, ctl::Close})
        expected.push_back(mark);
    expected.push_back(ctl::BrowseList); // round again
    ASSERT_GE(expected.size(), 8u);
    EXPECT_EQ(expected[1], ctl::SelectRowAbove);
    EXPECT_NE(std::find(expected.begin(), expected.end(), ctl::ShowAboutPage), expected.end());

    std::vector<std::string> walked{FocusedName()};
    for (size_t i = 1; i < expected.size(); ++i) {
        Key(Qt::Key_Tab);
        walked.push_back(FocusedName());
    }
    EXPECT_EQ(walked, expected);
    Key(Qt::Key_Backtab);
    EXPECT_EQ(FocusedName(), ctl::Close);
}

TEST_F(KeyboardTest, SpaceAndEnterPressTheFocusedButtonOrOptionAndTheListGetsTheFocusBack)
{
    TMainWindow& w = StartWithTwoFolders();
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        Control(ctl::ShowConfigPage)->setFocus();
        Key(key);
        ASSERT_EQ(w.CurrentPage(), pgConfig);
        // The Config page's options and buttons take the same keys.
        auto* option = w.Option(QString::fromLatin1(ctl::AbsolutePaths));
        const bool before = option->Checked();
        option->setFocus();
        Key(key);
        EXPECT_NE(option->Checked(), before);
        Control(ctl::CancelConfig)->setFocus();
        Key(key);
        ASSERT_EQ(w.CurrentPage(), pgBrowse);
        EXPECT_EQ(Focused(), w.List()) << FocusedName();
    }
    // A held key presses once, not once per repeat.
    Control(ctl::ShowConfigPage)->setFocus();
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QApplication::sendEvent(Focused(), &repeat);
    EXPECT_EQ(w.CurrentPage(), pgBrowse);
}

TEST_F(KeyboardTest, AfterAddFilesADialogAndAFailedLoadTheListHasTheFocusAndEnterOpensTheRow)
{
    Create();
    Show();
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    TMainWindow& w = *Window;
    // An empty library shows no list: Add file(s) is pressed from the keyboard.
    Control(ctl::AddFiles)->setFocus();
    Dialogs.Picks = {{Song("tag-latin1-v1.mp3"), Song("m1-l3-cbr128-js.mp3")}};
    Key(Qt::Key_Space);
    ASSERT_EQ(w.ViewRows().RowCount(), 2);
    ASSERT_TRUE(IsFolderRow(w.ViewRows(), 0));
    EXPECT_EQ(Focused(), w.List()) << FocusedName();
    Key(Qt::Key_Return);
    EXPECT_EQ(w.FolderPath().Level, 1);
    EXPECT_EQ(Focused(), w.List()) << FocusedName();
    Key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(w.FolderPath().Level, 0);

    // A dialog cancelled, and a load that fails with a message: the list.
    Dialogs.Picks = {{}};
    Control(ctl::AddFiles)->setFocus();
    Key(Qt::Key_Enter);
    EXPECT_EQ(Focused(), w.List()) << FocusedName();
    Dialogs.SaveAnswers = {TSaveAnswer::Discard};
    Dialogs.Answers = {Path("missing.zlb")};
    const size_t errors = Dialogs.Errors.size(); // no module: one at start-up
    ClickButton(ctl::LoadLibrary);
    ASSERT_EQ(Dialogs.Errors.size(), errors + 1);
    EXPECT_NE(Dialogs.Errors.back().find("missing.zlb"), std::string::npos) << Dialogs.Errors.back();
    EXPECT_EQ(Focused(), w.List()) << FocusedName();
    // A page left with its own Back button.
    ClickButton(ctl::ShowAboutPage);
    ASSERT_EQ(w.CurrentPage(), pgAbout);
    ClickButton(ctl::AboutBack);
    EXPECT_EQ(Focused(), w.List()) << FocusedName();
    Key(Qt::Key_Down);
    EXPECT_EQ(w.List()->CurrentRow(), 1);
}

// The pixels that turned to the skin's dark row colour from one picture of a
// control to the next: how many, and the rectangle they span.
struct TMarkPixels {
    int Count = 0;
    QRect Span;
};
TMarkPixels NewMarkPixels(const QImage& before, const QImage& after)
{
    TMarkPixels m;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (after.pixel(x, y) != before.pixel(x, y) && after.pixelColor(x, y) == skin::CurrentRowColour) {
                ++m.Count;
                m.Span |= QRect(x, y, 1, 1);
            }
    return m;
}

TEST_F(KeyboardTest, TheFocusMarkShowsOnTheFocusedPictureControlOnly)
{
    TMainWindow& w = StartWithTwoFolders();
    ClickButton(ctl::ShowConfigPage);
    // A button, an option image and a title mark, at whatever pixel ratio
    // the test runs.
    for (const char* name : {ctl::ApplyConfig, ctl::AbsolutePaths, ctl::Help}) {
        SCOPED_TRACE(name);
        QWidget* c = Control(name);
        ASSERT_NE(c, nullptr);
        const QImage unfocused = c->grab().toImage();
        c->setFocus();
        ASSERT_TRUE(c->hasFocus());
        // Dots all round: a frame over most of the control, not a spot.
        const TMarkPixels mark = NewMarkPixels(unfocused, c->grab().toImage());
        const qreal dpr = c->devicePixelRatioF();
        EXPECT_GE(mark.Count, c->width() * dpr / 2);
        EXPECT_GE(mark.Span.width(), c->width() * dpr * 0.6);
        EXPECT_GE(mark.Span.height(), c->height() * dpr * 0.6);
        w.List()->setFocus();
        EXPECT_EQ(c->grab().toImage(), unfocused);
    }
}

TEST_F(KeyboardTest, EveryPictureControlAndEditHasANameARoleAndAnAction)
{
    TMainWindow& w = StartWithTwoFolders();
    int checked = 0;
    for (QWidget* c : w.findChildren<QWidget*>()) {
        QAccessible::Role role;
        if (qobject_cast<TImageButton*>(c) || qobject_cast<TClickArea*>(c))
            role = QAccessible::Button;
        else if (auto* o = qobject_cast<TOptionImage*>(c))
            role = o->Look() == TOptionLook::TickBox ? QAccessible::CheckBox : QAccessible::RadioButton;
        else if (qobject_cast<QLineEdit*>(c))
            role = QAccessible::EditableText;
        else
            continue;
        SCOPED_TRACE(c->objectName().toStdString());
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), role);
        EXPECT_FALSE(a->text(QAccessible::Name).trimmed().isEmpty());
        if (role != QAccessible::EditableText) {
            EXPECT_FALSE(a->actionInterface()->actionNames().isEmpty());
        }
        ++checked;
    }
    EXPECT_GT(checked, 40);
    // The window: the program's frame, named by its title (the two songs
    // added are not saved yet: the star says so).
    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(&w);
    EXPECT_EQ(frame->role(), QAccessible::Window);
    EXPECT_EQ(frame->text(QAccessible::Name).toStdString(), "Zarlo*");
    // Names as the user reads them: the hint, the label, the picture's meaning.
    const auto name = [&](const char* control) {
        return QAccessible::queryAccessibleInterface(Control(control))->text(QAccessible::Name).toStdString();
    };
    EXPECT_EQ(name(ctl::AddFiles), "Add file(s)");
    EXPECT_EQ(name(ctl::PauseOrResume), "Pause/Resume");
    EXPECT_EQ(name(ctl::ApplyConfig), "OK");
    EXPECT_EQ(name(ctl::AbsolutePaths), "Use absolute file paths");
    EXPECT_EQ(name(ctl::ExportFileName), "Save to");
    EXPECT_EQ(name(ctl::EntryTitle), "Title");

    // The actions do what a click does.
    QAccessibleInterface* configure = QAccessible::queryAccessibleInterface(Control(ctl::ShowConfigPage));
    configure->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(w.CurrentPage(), pgConfig);
    QAccessibleInterface* option = QAccessible::queryAccessibleInterface(Control(ctl::AbsolutePaths));
    const bool before = option->state().checked;
    option->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_NE(option->state().checked, before);
    EXPECT_TRUE(option->state().checkable);
    QAccessibleInterface* round = QAccessible::queryAccessibleInterface(Control(ctl::ExportQueue));
    EXPECT_FALSE(round->state().checked);
    round->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(round->state().checked);
}

TEST_F(KeyboardTest, TheBrowseListReadsItsColumnsByNameAndItsCellsAsTheyMean)
{
    TMainWindow& w = StartWithTwoFolders();
    const QAbstractItemModel* m = w.List()->model();
    std::vector<std::string> columns;
    for (int c = 0; c < m->columnCount(); ++c)
        columns.push_back(m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
    EXPECT_EQ(columns, (std::vector<std::string>{"Title", "Author", "Info", "Selected", "Entry"}));
    const auto spoken = [&](int row, int col) {
        return m->data(m->index(row, col), Qt::AccessibleTextRole).toString().toStdString();
    };
    // A folder row: its name, "Folder" where the list keeps its marker.
    EXPECT_EQ(spoken(0, vcTitle), w.ViewRows().Cell(vcTitle, 0));
    EXPECT_EQ(spoken(0, vcAuthor), "Folder");
    EXPECT_EQ(spoken(0, vcMark), "");
    EXPECT_EQ(spoken(0, vcLink), "");
    // A song row, marked: its texts, "selected", no row number.
    Key(Qt::Key_Return);
    ASSERT_EQ(w.FolderPath().Level, 1);
    ASSERT_FALSE(IsFolderRow(w.ViewRows(), 0));
    EXPECT_EQ(spoken(0, vcMark), "not selected");
    Key(Qt::Key_Space);
    EXPECT_EQ(spoken(0, vcTitle), w.ViewRows().Cell(vcTitle, 0));
    EXPECT_EQ(spoken(0, vcAuthor), w.ViewRows().Cell(vcAuthor, 0));
    EXPECT_EQ(spoken(0, vcInfo), "0:1");
    EXPECT_EQ(spoken(0, vcMark), "selected");
    EXPECT_EQ(spoken(0, vcLink), "");
    // A screen reader that falls back on the shown text hears no "y" and no
    // row number: the mark and link columns show none.
    for (const int col : {vcMark, vcLink})
        EXPECT_EQ(m->data(m->index(0, col), Qt::DisplayRole).toString().toStdString(), "");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w.List())->text(QAccessible::Name).toStdString(),
              "Songs and folders");
}

} // namespace

TEST_F(KeyboardTest, TheSlidersAreReachedWithTabAfterThePlayerButtons)
{
    TMainWindow& w = StartWithTwoFolders();
    Panel().UnfoldPlayerPanel(true);
    std::vector<std::string> walked;
    for (int i = 0; i < 40 && walked.size() < 2; ++i) {
        Key(Qt::Key_Tab);
        if (FocusedName() == ctl::PositionSlider || FocusedName() == ctl::VolumeSlider ||
            FocusedName() == ctl::NextSong)
            walked.push_back(FocusedName());
    }
    Key(Qt::Key_Tab);
    walked.push_back(FocusedName());
    EXPECT_EQ(walked, (std::vector<std::string>{ctl::NextSong, ctl::PositionSlider, ctl::VolumeSlider}));
    // Focused, it shows the skin's focus mark; a click leaves the focus where it is.
    TSlider* volume = Panel().VolumeSlider();
    ASSERT_TRUE(volume->hasFocus());
    const QImage focused = volume->grab().toImage();
    w.List()->setFocus();
    EXPECT_NE(volume->grab().toImage(), focused);
    QTest::mouseClick(volume, Qt::LeftButton, {}, QPoint(10, 7));
    EXPECT_EQ(Focused(), w.List());
}

TEST(SliderKeysTest, TheSlidersMoveWithTheArrowAndPageKeysAndAreSlidersWithValuesForScreenReaders)
{
    TSlider volume(nullptr, 0, 65535, 100, 65535);
    volume.setAccessibleName(QStringLiteral("Volume"));
    volume.resize(86, 14);
    int released = 0, changed = 0;
    volume.Model().OnStopTracking = [&] { ++released; };
    volume.Model().OnChange = [&] { ++changed; };
    // Each key a move of the hand: the value, then the release.
    struct Step {
        Qt::Key key;
        int value;
    } steps[] = {{Qt::Key_Left, 64935},   {Qt::Key_Down, 64335}, {Qt::Key_PageDown, 57835}, {Qt::Key_Home, 0},
                 {Qt::Key_Down, 0},       {Qt::Key_Up, 600},     {Qt::Key_Right, 1200},     {Qt::Key_PageUp, 7700},
                 {Qt::Key_End, 65535},    {Qt::Key_PageUp, 65535}};
    int moves = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        QTest::keyClick(&volume, s.key);
        EXPECT_EQ(volume.value(), s.value);
        EXPECT_EQ(released, ++moves);
    }
    EXPECT_EQ(changed, 8); // the two keys at a limit change nothing

    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&volume);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Slider);
    EXPECT_EQ(a->text(QAccessible::Name).toStdString(), "Volume");
    QAccessibleValueInterface* v = a->valueInterface();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->minimumValue().toInt(), 0);
    EXPECT_EQ(v->maximumValue().toInt(), 65535);
    EXPECT_EQ(v->currentValue().toInt(), 65535);
    // A value set through the interface is a move of the hand, clamped.
    v->setCurrentValue(20000);
    EXPECT_EQ(volume.value(), 20000);
    EXPECT_EQ(released, ++moves);
    v->setCurrentValue(90000);
    EXPECT_EQ(v->currentValue().toInt(), 65535);
    a->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(volume.value(), 64935);
    // A disabled slider takes no hand. (That changes are announced needs an
    // accessibility bus: the screen-reader test over AT-SPI shows it.)
    volume.Model().SetValue(100);
    volume.Model().SetEnabled(false);
    QTest::keyClick(&volume, Qt::Key_End);
    v->setCurrentValue(5000);
    EXPECT_EQ(volume.value(), 100);
    EXPECT_TRUE(a->state().disabled);
}
