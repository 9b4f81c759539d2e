// The Browse list's selection and editing commands, its drawing and its
// song details box, driven through the real main window on Qt's offscreen
// platform: keys and clicks at the list's positions, the page's buttons,
// pixels read back from the drawn list.
#include "app/ControlNames.h"
#include "app/FakeDialogs.h"
#include "app/MainWindow.h"
#include "library/ui/BrowseList.h"
#include "library/ui/SongDetailsBox.h"
#include "platform/Dialogs.h"
#include "skin/ImageButton.h"

#include <QFontInfo>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace zarlo;

namespace {

using TQuietDialogs = zarlo::test::TFakeDialogs;

struct TEntry {
    std::string Title, Author, Info, Mark, Path, F1, F2, F3;
};

const QColor CurrentColour(81, 100, 81), OddColour(123, 148, 123), EvenColour(145, 164, 145);

class BrowseEditTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    TQuietDialogs Dialogs;
    std::unique_ptr<TMainWindow> Window;

    std::string Path(const std::string& name) const { return Dir.path().toStdString() + "/" + name; }

    // Starts the window with the library loaded, as after a start-up with
    // AUTOLOAD on.
    TMainWindow& Start(const std::vector<TEntry>& entries)
    {
        TLibrary t;
        for (const TEntry& e : entries) {
            const int r = AppendEntry(t);
            const std::string cells[8] = {e.Title, e.Author, e.Info, e.Mark, e.Path, e.F1, e.F2, e.F3};
            for (int c = 0; c < 8; ++c)
                t.SetText(r, c, cells[c]);
        }
        SaveLibrary(t, Path("lib.zlb"));
        std::ofstream(Path("zarlo.ini"), std::ios::binary)
            << "[ZARLO]\r\nLASTLIB=" << Path("lib.zlb") << "\r\nAUTOLOAD=True\r\n";
        Window = std::make_unique<TMainWindow>(TStartOptions{Path(""), &Dialogs});
        Window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        QCoreApplication::processEvents();
        return *Window;
    }
    TBrowseList* List() const { return Window->List(); }
    QWidget* Viewport() const { return Window->List()->viewport(); }
    QRect Cell(int row, int col) const { return List()->visualRect(List()->model()->index(row, col)); }
    void ClickButton(const char* name)
    {
        TImageButton* b = Window->Button(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
    }
    std::vector<std::string> Titles() const
    {
        std::vector<std::string> out;
        for (int r = 0; r < Window->Library().Count(); ++r)
            out.push_back(Window->Library().Text(lcTitle, r));
        return out;
    }
    std::string Mark(int libRow) const { return Window->Library().Text(lcMark, libRow); }
    // The pointer moves over the window as the window system reports it, so
    // the widget under it gets the move and the one it left a leave event.
    void MoveTo(const QPoint& p) { MoveInWindow(Viewport()->mapTo(Window.get(), p)); }
    void MoveInWindow(const QPoint& p)
    {
        QTest::mouseMove(Window->windowHandle(), p);
        QCoreApplication::processEvents();
    }
    bool BoxShown() const { return List()->DetailsBox() && List()->DetailsBox()->isVisible(); }
};

// A folder row, then three songs at the top level; two songs in Rock.
const std::vector<TEntry> SmallLibrary = {
    {"One", "A", "1:00", "n", "/m/1.mp3", "", "", ""},
    {"Two", "B", "2:00", "n", "/m/2.mp3", "", "", ""},
    {"Three", "C", "3:00", "n", "/m/3.mp3", "", "", ""},
    {"Rock 1", "D", "4:00", "y", "/m/r1.mp3", "Rock", "", ""},
    {"Rock 2", "E", "5:00", "n", "/m/r2.mp3", "Rock", "", ""},
};

} // namespace

TEST_F(BrowseEditTest, MarksFlipByRightClickCtrlClickAndSpaceWithoutARebuild)
{
    TMainWindow& w = Start(SmallLibrary);
    ASSERT_EQ(w.ViewRows().Cell(vcTitle, 0), "Rock"); // view: Rock, One, Two, Three
    QSignalSpy rebuilds(&List()->Model(), &QAbstractItemModel::modelReset);

    QTest::mouseClick(Viewport(), Qt::RightButton, {}, Cell(2, 0).center()); // Two
    EXPECT_EQ(List()->CurrentRow(), 2);
    EXPECT_EQ(Mark(1), "y");
    EXPECT_EQ(w.ViewRows().Cell(vcMark, 2), "y");
    EXPECT_EQ(w.InfoLine()->text(), QString("2.mp3"));

    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ControlModifier, Cell(3, 1).center()); // Three
    EXPECT_EQ(List()->CurrentRow(), 3);
    EXPECT_EQ(Mark(2), "y");
    QTest::keyClick(List(), Qt::Key_Space);
    EXPECT_EQ(Mark(2), "n");
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, Cell(1, 0).center()); // a plain click only moves
    EXPECT_EQ(List()->CurrentRow(), 1);
    EXPECT_EQ(Mark(0), "n");

    // A folder row only becomes current; below the last row nothing happens.
    QTest::mouseClick(Viewport(), Qt::RightButton, {}, Cell(0, 0).center());
    EXPECT_EQ(List()->CurrentRow(), 0);
    EXPECT_EQ(w.ViewRows().Cell(vcMark, 0), "n");
    QTest::mouseClick(Viewport(), Qt::RightButton, {}, QPoint(50, Cell(3, 0).bottom() + 1));
    EXPECT_EQ(List()->CurrentRow(), 0);
    EXPECT_EQ((std::vector<std::string>{Mark(0), Mark(1), Mark(2), Mark(3)}),
              (std::vector<std::string>{"n", "y", "n", "y"}));
    EXPECT_EQ(rebuilds.count(), 0);
}

TEST_F(BrowseEditTest, ClearSelectionAndDeleteItemThroughTheButtons)
{
    TMainWindow& w = Start(SmallLibrary);
    const size_t errorsAtStart = Dialogs.Errors.size(); // the player module is not here
    ClickButton(ctl::ClearSelection);
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(Mark(r), "n") << r;

    // Delete the current song with a song selected in another folder.
    w.Library().SetText(4, lcMark, "y"); // Rock 2
    List()->SetCurrentRow(2);          // Two
    ClickButton(ctl::DeleteItem);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"One", "Three", "Rock 1"}));
    EXPECT_EQ(List()->CurrentRow(), 0);
    EXPECT_EQ(w.ViewRows().RowCount(), 3);

    // The last song of a folder: back at the top level, panels hidden.
    QTest::keyClick(List(), Qt::Key_Return); // into Rock
    ASSERT_EQ(w.FolderPath().Level, 1);
    ClickButton(ctl::DeleteItem);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"One", "Three"}));
    EXPECT_EQ(w.FolderPath().Level, 0);
    EXPECT_FALSE(w.FolderPanel(0)->isVisible());
    EXPECT_EQ(List()->y(), 3);
    EXPECT_EQ(w.ViewRows().Cell(vcTitle, 0), "One");
    EXPECT_EQ(w.InfoLine()->text(), QString("1.mp3"));

    // Everything: the empty library, the list hidden, Delete item does nothing.
    List()->SetCurrentRow(1);
    QTest::keyClick(List(), Qt::Key_Space);
    List()->SetCurrentRow(0);
    ClickButton(ctl::DeleteItem);
    EXPECT_TRUE(LibraryIsEmpty(w.Library()));
    EXPECT_FALSE(List()->isVisible());
    ClickButton(ctl::DeleteItem);
    EXPECT_EQ(w.Library().Count(), 1);
    EXPECT_EQ(Dialogs.Errors.size(), errorsAtStart);
}

TEST_F(BrowseEditTest, MoveUpMoveDownHomeAndEndMoveOnlyTheCurrentRow)
{
    std::vector<TEntry> songs;
    for (int i = 0; i < 12; ++i)
        songs.push_back({"Song " + std::to_string(i), "A", "", "n", "/m/" + std::to_string(i) + ".mp3", "", "", ""});
    TMainWindow& w = Start(songs);
    ClickButton(ctl::SelectRowAbove); // first row: nothing
    EXPECT_EQ(List()->CurrentRow(), 0);
    ClickButton(ctl::SelectRowBelow);
    EXPECT_EQ(List()->CurrentRow(), 1);
    EXPECT_EQ(w.InfoLine()->text(), QString("1.mp3"));
    MoveTo(QPoint(8, Cell(0, 0).center().y())); // a hover cell, then a scroll under it
    ASSERT_EQ(w.HoverRow(), 0);
    QTest::keyClick(List(), Qt::Key_End);
    EXPECT_EQ(List()->CurrentRow(), 11);
    EXPECT_TRUE(Viewport()->rect().contains(Cell(11, 0))); // scrolled into sight
    EXPECT_EQ(w.HoverRow(), -1);
    ClickButton(ctl::SelectRowBelow); // last row: nothing
    EXPECT_EQ(List()->CurrentRow(), 11);
    ClickButton(ctl::SelectRowAbove);
    EXPECT_EQ(List()->CurrentRow(), 10);
    EXPECT_EQ(w.InfoLine()->text(), QString("10.mp3"));
    QTest::keyClick(List(), Qt::Key_Home);
    EXPECT_EQ(List()->CurrentRow(), 0);
    EXPECT_EQ(w.ViewRows().Cell(vcTitle, 11), "Song 11"); // nothing reordered
    EXPECT_EQ(w.Library().Text(lcTitle, 11), "Song 11");
}

TEST_F(BrowseEditTest, CellsDrawRowColoursTextIconsAndTicksAtBothPixelRatios)
{
    const std::string longAuthor = "An Author With A Rather Long Name Indeed";
    TMainWindow& w = Start({
        {"Song y", "A", "", "y", "/m/y.mp3", "", "", ""},
        {"Song Y", longAuthor, "", "Y", "/m/Y.mp3", "", "", ""},
        {"Song n", "A", "", "n", "/m/n.mp3", "", "", ""},
        {"Song x", "A", "", "x", "/m/x.mp3", "", "", ""},
        {"F", "", "", "n", "/m/f.mp3", "Folder", "", ""},
    });
    // View: Folder (current), Song y, Song Y, Song n, Song x.
    for (qreal dpr : {1.0, 2.0}) {
        const QSize size = Viewport()->size();
        QImage img(size * dpr, QImage::Format_ARGB32);
        img.setDevicePixelRatio(dpr);
        img.fill(Qt::magenta);
        Viewport()->render(&img);
        auto at = [&](int x, int y) { return img.pixelColor(qRound(x * dpr), qRound(y * dpr)); };
        // Whether a pixel of a rectangle is not the row's colour, or (with
        // ink) is near white or near black: text is drawn smoothed.
        enum TInk { AnyInk, White, Black };
        auto inked = [&](const QRect& r, const QColor& ground, TInk ink = AnyInk) {
            for (int y = qRound(r.top() * dpr); y <= qRound(r.bottom() * dpr); ++y)
                for (int x = qRound(r.left() * dpr); x <= qRound(r.right() * dpr); ++x) {
                    const QColor c = img.pixelColor(x, y);
                    const int lo = std::min({c.red(), c.green(), c.blue()});
                    const int hi = std::max({c.red(), c.green(), c.blue()});
                    if (ink == AnyInk ? c != ground : ink == White ? lo > 220 : hi < 50)
                        return true;
                }
            return false;
        };
        const QColor ground[5] = {CurrentColour, OddColour, EvenColour, OddColour, EvenColour};
        for (int row = 0; row < 5; ++row) {
            const QRect r = Cell(row, 0);
            SCOPED_TRACE("dpr " + std::to_string(dpr) + " row " + std::to_string(row));
            EXPECT_EQ(at(r.right(), r.top()), ground[row]);
            // The icon's corner shows the row through its transparent ground;
            // the icon itself is there.
            EXPECT_EQ(at(r.left() + 1, r.top() + 1), ground[row]);
            EXPECT_TRUE(inked(QRect(r.left() + 1, r.top() + 1, 16, 16), ground[row]));
            // Title text: white on the current row, black elsewhere.
            const QRect title(r.left() + 20, r.top() + 2, 60, 14);
            EXPECT_EQ(inked(title, ground[row], White), row == 0);
            EXPECT_EQ(inked(title, ground[row], Black), row != 0);
            // The tick only for exactly "y".
            const QRect mark = Cell(row, vcMark);
            EXPECT_EQ(inked(QRect(mark.left() + 1, mark.top() + 1, 16, 16), ground[row]), row == 1);
        }
        // A folder row shows no author; a text too wide for its cell stops a
        // few pixels before the next column.
        const QRect author0 = Cell(0, vcAuthor), author2 = Cell(2, vcAuthor);
        EXPECT_FALSE(inked(author0, CurrentColour));
        EXPECT_TRUE(inked(author2, EvenColour));
        EXPECT_FALSE(inked(QRect(author2.right() - 2, author2.top(), 3, author2.height()), EvenColour));
        EXPECT_FALSE(inked(Cell(2, vcInfo), EvenColour));
    }
    EXPECT_EQ(w.ViewRows().Cell(vcAuthor, 2), longAuthor);
}

TEST_F(BrowseEditTest, StripesStartWithTheColourThatContinuesTheRows)
{
    TMainWindow& w = Start({{"Deep", "A", "", "n", "/m/d.mp3", "F1", "F2", "F3"}});
    QWidget* stripes = w.findChild<QWidget*>(QString::fromLatin1(ctl::Stripes));
    ASSERT_NE(stripes, nullptr);
    const struct {
        int Top;
        QColor First;
    } levels[] = {{3, EvenColour}, {20, OddColour}, {37, EvenColour}, {54, OddColour}};
    for (const auto& l : levels) {
        ASSERT_EQ(List()->y(), l.Top);
        const QImage img = stripes->grab().toImage();
        EXPECT_EQ(img.pixelColor(5, 5), l.First) << l.Top;
        EXPECT_NE(img.pixelColor(5, 5 + 18), l.First) << l.Top;
        if (l.Top < 54)
            QTest::keyClick(List(), Qt::Key_Return);
    }
}

TEST_F(BrowseEditTest, SongDetailsShowOnceThePointerRestsOnASongIcon)
{
    const std::string song = Path("song.mp3");
    std::filesystem::copy_file(std::string(ZARLO_TEST_DATA) + "/media/m1-l3-cbr128-js.mp3", song);
    TMainWindow& w = Start({
        {"Real", "A", "", "n", song, "", "", ""},
        {"Missing", "B", "", "n", Path("missing.mp3"), "", "", ""},
        {"In folder", "C", "", "n", "/m/f.mp3", "Folder", "", ""},
    });
    // View: Folder, Real, Missing.
    const size_t errorsAtStart = Dialogs.Errors.size(); // the player module is not here
    const QRect real = Cell(1, 0);
    MoveTo(QPoint(8, real.center().y()));
    ASSERT_TRUE(BoxShown());
    TSongDetailsBox* box = List()->DetailsBox();
    EXPECT_EQ(box->Lines(), (QStringList{"Version : 1.0", "Duration : 0 min 1 sec", "Sample rate : 44100 Hz",
                                         "Mode : Joint-Stereo"}));
    EXPECT_EQ(box->parentWidget(), &w);
    EXPECT_EQ(box->pos(), QPoint(78, Viewport()->mapTo(&w, real.bottomLeft()).y() + 1 + 2));
    EXPECT_EQ(box->height(), 57);
    EXPECT_GE(box->width(), 121);
    EXPECT_EQ(w.HoverCol(), 0);
    EXPECT_EQ(w.HoverRow(), 1);

    // The file is read once per arrival on the icon: gone now, the box stays
    // while the pointer stays; it goes when the pointer moves to the title,
    // and coming back to the icon finds no file and shows nothing.
    std::filesystem::remove(song);
    MoveTo(QPoint(12, real.center().y() + 2));
    EXPECT_TRUE(BoxShown());
    MoveTo(QPoint(40, real.center().y()));
    EXPECT_FALSE(BoxShown());
    EXPECT_EQ(w.HoverRow(), -1);
    MoveTo(QPoint(8, real.center().y()));
    EXPECT_FALSE(BoxShown());
    EXPECT_EQ(w.HoverRow(), 1);

    // No box over a folder icon, column 3, the icon's edges or a missing file.
    const QPoint nothing[] = {QPoint(8, Cell(0, 0).center().y()), Cell(2, vcMark).center() + QPoint(-20, 0),
                              QPoint(1, real.center().y()), QPoint(17, real.center().y()),
                              QPoint(8, Cell(2, 0).center().y())};
    for (const QPoint& p : nothing) {
        MoveTo(p);
        EXPECT_FALSE(BoxShown()) << p.x() << "," << p.y();
    }
    EXPECT_EQ(Dialogs.Errors.size(), errorsAtStart);

    // Leaving the list forgets the cell.
    std::filesystem::copy_file(std::string(ZARLO_TEST_DATA) + "/media/m1-l3-cbr128-js.mp3", song);
    MoveTo(QPoint(8, real.center().y()));
    ASSERT_TRUE(BoxShown());
    MoveInWindow(QPoint(20, 200)); // the window's background, left of the page
    EXPECT_FALSE(BoxShown());
    EXPECT_EQ(w.HoverCol(), -1);
}

// Run again with only DejaVu installed and at pixel ratio 2 (see the
// CMakeLists): what the fonts draw depends on both.
TEST_F(BrowseEditTest, DurationsAndSongDetailsShowWholeInTheFontsAtHand)
{
    TMainWindow& w = Start({
        {"Short", "A", "4:10", "n", "/m/1.mp3", "", "", ""},
        {"Ten minutes", "B", "10:00", "n", "/m/2.mp3", "", "", ""},
        {"An hour", "C", "59:59", "n", "/m/3.mp3", "", "", ""},
    });
    const QString family = QFontInfo(List()->font()).family();
    for (qreal dpr : {1.0, 2.0}) {
        QImage img(Viewport()->size() * dpr, QImage::Format_ARGB32);
        img.setDevicePixelRatio(dpr);
        Viewport()->render(&img);
        // Each info cell looks exactly like its text drawn whole on the row's
        // colour, 2 pixels in from the cell's corner.
        const struct {
            int Row;
            QString Text;
            QColor Ground;
        } cells[] = {{1, "10:00", OddColour}, {2, "59:59", EvenColour}};
        for (const auto& c : cells) {
            const QRect cell = Cell(c.Row, vcInfo);
            QImage whole(cell.size() * dpr, QImage::Format_ARGB32);
            whole.setDevicePixelRatio(dpr);
            whole.fill(c.Ground);
            QPainter p(&whole);
            p.setFont(List()->font());
            p.setPen(Qt::black);
            p.drawText(QRect(QPoint(2, 2), cell.size() - QSize(2, 2)),
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, c.Text);
            p.end();
            const QImage shown = img.copy(QRect(cell.topLeft() * dpr, cell.size() * dpr));
            EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32), whole)
                << c.Text.toStdString() << " at dpr " << dpr << " in " << family.toStdString() << ", "
                << QFontMetrics(List()->font()).horizontalAdvance(c.Text) << " px in a cell of " << cell.width();
        }
    }

    // The details box grows from its place to its longest line.
    auto* box = new TSongDetailsBox(&w);
    box->move(78, 40);
    const QStringList lines = {"Version : 2.5", "Duration : 4 min 10 sec", "Sample rate : 44100 Hz",
                               "Mode : Joint-Stereo", "A fifth line"};
    box->SetLines(lines);
    EXPECT_EQ(box->pos(), QPoint(78, 40));
    EXPECT_GE(box->width(), 121);
    EXPECT_EQ(box->height(), 5 * 13 + 4);
    for (const QString& l : lines) // as the box paints them
        EXPECT_EQ(box->fontMetrics().elidedText(l, Qt::ElideRight, box->width() - 4), l)
            << l.toStdString() << " in " << QFontInfo(box->font()).family().toStdString();
    box->SetLines(lines.mid(0, 1));
    EXPECT_EQ(box->size(), QSize(121, 57)); // short lines: the designed size
}
