// The Browse list while the player panel lies over its lower part: the
// list's scrolling ends above the panel, so every row comes into sight whole
// and none is left cut at the panel's edge; and the scroll mark at the
// list's right edge shows where the view stands and how much of the list it
// shows (measured from the pixels of a grab). Run at device pixel ratio 1
// and 2 (see CMakeLists.txt).
#include "app/WindowTest.h"
#include "library/LibraryFile.h"

#include <QImage>
#include <QKeyEvent>
#include <QScrollBar>
#include <cmath>
#include <optional>

using namespace zarlo;
using namespace zarlo::test;

namespace {

class BrowseScrollTest : public TWindowTest {
protected:
    // A library of songs each in a folder of its own: the top level shows
    // that many folder rows.
    TMainWindow& StartWithFolders(int folders)
    {
        TLibrary t;
        for (int i = 0; i < folders; ++i) {
            const int r = AppendEntry(t);
            t.SetText(r, lcTitle, "Song " + std::to_string(i));
            t.SetText(r, lcPath, Path("song" + std::to_string(i) + ".mp3"));
            t.SetText(r, lcFolder1, "Folder " + std::string(1, static_cast<char>('A' + i)));
        }
        SaveLibrary(t, Path("folders.zlb"));
        WriteSettingsFile(Ini(), {"AUTOLOAD=True", "LASTLIB=" + Path("folders.zlb")});
        Create();
        Show();
        EXPECT_EQ(Window->ViewRows().RowCount(), folders);
        return *Window;
    }
    TBrowseList& List() const { return *Window->List(); }
    // A row's place on the Browse page, as far as the list shows it.
    QRect RowOnPage(int row) const
    {
        const QRect r = List().visualRect(List().model()->index(row, 0));
        return QRect(List().viewport()->mapTo(List().parentWidget(), r.topLeft()), r.size());
    }
    // The rows the list shows, each wholly in sight (none cut at an edge).
    // The list is a pixel taller than its rows (a pointer can be below the
    // last): the first pixel line of the next row there is no row in sight.
    std::vector<int> RowsInSight() const
    {
        std::vector<int> rows;
        const QRect view = List().viewport()->rect();
        for (int r = 0; r < List().model()->rowCount(); ++r) {
            const QRect cell = List().visualRect(List().model()->index(r, 0));
            const int seen = cell.intersected(view).height();
            if (seen <= 1)
                continue;
            EXPECT_EQ(seen, cell.height()) << "row " << r << " is cut";
            rows.push_back(r);
        }
        return rows;
    }
    void Key(Qt::Key key) { QTest::keyClick(&List(), key); }

    // The scroll mark as drawn: the rows of the grab's last few columns in
    // the mark's colour, in the list's pixels; nothing when none is drawn.
    struct TDrawnMark {
        int Top, Bottom;
    };
    std::optional<TDrawnMark> DrawnMark() const
    {
        QWidget* view = List().viewport();
        const QImage shot = view->grab().toImage();
        const qreal dpr = shot.devicePixelRatio();
        const QRgb colour = TBrowseList::ScrollMarkColour().rgb();
        int top = -1, bottom = -1;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = shot.width() - static_cast<int>(6 * dpr); x < shot.width(); ++x)
                if ((shot.pixel(x, y) | 0xFF000000u) == colour) {
                    top = top < 0 ? y : top;
                    bottom = y;
                }
        if (top < 0)
            return std::nullopt;
        return TDrawnMark{static_cast<int>(std::lround(top / dpr)), static_cast<int>(std::lround((bottom + 1) / dpr))};
    }
};

} // namespace

TEST_F(BrowseScrollTest, WhileThePlayerPanelIsOpenTheListEndsAboveItAndEveryRowComesIntoSight)
{
    TMainWindow& w = StartWithFolders(11);
    ASSERT_EQ(RowsInSight().size(), 9u);
    // The current row near the list's foot, where the panel will lie.
    List().SetCurrentRow(8);
    TPlayerPanel& panel = Panel();
    panel.UnfoldPlayerPanel(true);
    QCoreApplication::processEvents();
    ASSERT_EQ(panel.y(), 134);
    // The list ends with its last whole row above the panel: no row cut there.
    EXPECT_LE(List().geometry().bottom() + 1, panel.y());
    std::vector<int> shown = RowsInSight();
    EXPECT_EQ(shown.size(), 7u);
    EXPECT_GE(panel.y() - RowOnPage(shown.back()).bottom() - 1, 0);
    EXPECT_LT(panel.y() - RowOnPage(shown.back()).bottom() - 1, 18) << "a row would fit in the gap";
    // The current row stayed in sight as the panel came.
    EXPECT_NE(std::find(shown.begin(), shown.end(), 8), shown.end());
    // The last row comes whole into sight above the panel, from the keys
    // as by moving down row by row.
    Key(Qt::Key_End);
    shown = RowsInSight();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), 10);
    EXPECT_LE(RowOnPage(10).bottom() + 1, panel.y());
    Key(Qt::Key_Home);
    for (int i = 0; i < 10; ++i)
        Key(Qt::Key_Down);
    EXPECT_EQ(List().CurrentRow(), 10);
    EXPECT_LE(RowOnPage(10).bottom() + 1, panel.y());
    EXPECT_GE(RowOnPage(10).top(), List().geometry().top());

    // Folded to the strip below the list, and hidden: the list is whole again.
    panel.FoldPlayerPanel();
    EXPECT_EQ(RowsInSight().size(), 9u);
    panel.UnfoldPlayerPanel(false);
    EXPECT_EQ(RowsInSight().size(), 7u);
    panel.hide();
    EXPECT_EQ(RowsInSight().size(), 9u);
    EXPECT_EQ(List().height(), 163);
    (void)w;
}

TEST_F(BrowseScrollTest, TheScrollMarkShowsWhereTheViewStandsAndHowMuchOfTheListIsShown)
{
    StartWithFolders(11);
    // 9 of 11 rows from the top: a bar of 9/11 of the track (159 pixels,
    // 2 in from each end) at its top.
    std::optional<TDrawnMark> mark = DrawnMark();
    ASSERT_TRUE(mark.has_value()) << "no scroll mark";
    EXPECT_NEAR(mark->Top, 2, 1);
    EXPECT_NEAR(mark->Bottom - mark->Top, 159 * 9 / 11, 2);
    Key(Qt::Key_End);
    mark = DrawnMark();
    ASSERT_TRUE(mark.has_value());
    EXPECT_NEAR(mark->Bottom, List().viewport()->height() - 2, 1);
    EXPECT_NEAR(mark->Bottom - mark->Top, 159 * 9 / 11, 2);
    // Under the open panel: 7 of 11, still at the end.
    Panel().UnfoldPlayerPanel(true);
    QCoreApplication::processEvents();
    mark = DrawnMark();
    ASSERT_TRUE(mark.has_value());
    const int track = List().viewport()->height() - 4;
    EXPECT_NEAR(mark->Bottom - mark->Top, track * 7 / 11, 2);
    EXPECT_NEAR(mark->Bottom, List().viewport()->height() - 2, 1);
    // Scrolled a row up: the bar moves up by a quarter of its free way.
    List().verticalScrollBar()->setValue(List().verticalScrollBar()->value() - 1);
    const std::optional<TDrawnMark> up = DrawnMark();
    ASSERT_TRUE(up.has_value());
    EXPECT_NEAR(mark->Top - up->Top, (track - track * 7 / 11) / 4.0, 1.5);
}

TEST_F(BrowseScrollTest, AListThatShowsAllItsRowsHasNoScrollMark)
{
    StartWithFolders(9);
    EXPECT_EQ(RowsInSight().size(), 9u);
    EXPECT_FALSE(DrawnMark().has_value());
    // Under the open panel the same nine rows are more than it shows.
    Panel().UnfoldPlayerPanel(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(DrawnMark().has_value());
}
