// The words of this desktop: the Config page names the desktop's default
// player, and a text cut short in the Browse list shows whole in a tool tip.
// Run at device pixel ratio 1 and 2 (see CMakeLists.txt).
#include "app/ControlNames.h"
#include "app/WindowTest.h"
#include "library/LibraryFile.h"

#include <QHelpEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

using namespace zarlo;
using namespace zarlo::test;

namespace {

using DesktopWordsTest = TWindowTest;

// The tool tip the list shows after the pointer rests on the cell, or ""
// when none shows.
QString ToolTipAt(TBrowseList* list, int row, int col)
{
    // A tip shown before goes after a short delay.
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
    const QRect cell = list->visualRect(list->model()->index(row, col));
    const QPoint at = cell.center();
    QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list->viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace

TEST_F(DesktopWordsTest, TheConfigPageNamesTheDesktopsDefaultPlayer)
{
    TMainWindow& w = Create();
    QStringList texts;
    for (const QLabel* l : w.Pages()->widget(pgConfig)->findChildren<QLabel*>())
        texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Use the desktop's player"))) << texts.join('|').toStdString();
    EXPECT_FALSE(texts.join('|').contains(QStringLiteral("windows"), Qt::CaseInsensitive));
}

TEST_F(DesktopWordsTest, ACutTextShowsWholeInAToolTipAndAWholeOneShowsNone)
{
    // Each within the 50 bytes a library file keeps of a text.
    const std::string longTitle = "A title far too long for its column, cut short";
    const std::string longAuthor = "An author named longer than its column";
    TLibrary t;
    const char* rows[][4] = {{longTitle.c_str(), "Short", "3:00", ""},
                             {"Short title", longAuthor.c_str(), "4:00", ""},
                             {"In a folder", "B", "1:00", "A folder name too long for the title column"}};
    for (const auto& row : rows) {
        const int r = AppendEntry(t);
        t.SetText(r, lcTitle, row[0]);
        t.SetText(r, lcAuthor, row[1]);
        t.SetText(r, lcInfo, row[2]);
        t.SetText(r, lcPath, "/music/x.mp3");
        t.SetText(r, lcFolder1, row[3]);
    }
    SaveLibrary(t, Path("long.zlb"));
    WriteSettingsFile(Ini(), {"AUTOLOAD=True", "LASTLIB=" + Path("long.zlb")});
    TMainWindow& w = Create();
    Show();
    TBrowseList* list = w.List();
    // The view: the folder row first, then the two songs of the top level.
    ASSERT_EQ(w.ViewRows().RowCount(), 3);
    int folderRow = -1, longRow = -1, authorRow = -1;
    for (int r = 0; r < 3; ++r) {
        const std::string title = w.ViewRows().Cell(vcTitle, r);
        (title == longTitle ? longRow : title == "Short title" ? authorRow : folderRow) = r;
    }
    EXPECT_EQ(ToolTipAt(list, longRow, vcTitle).toStdString(), longTitle);
    EXPECT_EQ(ToolTipAt(list, authorRow, vcAuthor).toStdString(), longAuthor);
    EXPECT_EQ(ToolTipAt(list, folderRow, vcTitle).toStdString(), rows[2][3]);
    EXPECT_EQ(ToolTipAt(list, authorRow, vcTitle), QString());
    EXPECT_EQ(ToolTipAt(list, longRow, vcAuthor), QString());
    EXPECT_EQ(ToolTipAt(list, longRow, vcInfo), QString());
}
