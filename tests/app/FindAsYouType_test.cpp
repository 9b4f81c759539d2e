// Find as you type and type-ahead in the real main window on Qt's offscreen
// platform: Ctrl+F and the magnifier open the search line, each keystroke
// shows the matching entries as a flat list, Enter plays through the fake
// decoder module, Space marks, Escape goes back to the folder and row the
// search started from; letters typed on the folder view move to the next
// row starting with them.
#include "app/ControlNames.h"
#include "app/WindowTest.h"
#include "library/ui/SongDetailsBox.h"
#include "support/FakeModule.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <fstream>

using namespace zarlo;

namespace {

std::string Fixture(const std::string& name) { return std::string(ZARLO_TEST_DATA) + "/" + name; }

struct TListedSong {
    std::string Title, Author, F1, F2;
};

class FindAsYouTypeTest : public zarlo::test::TWindowTest {
protected:
    zarlo::test::TFakeModule Fake;
    TFakeScript* S = nullptr;
    const std::string Song = Fixture("decoder/tone2s.mp3");

    ~FindAsYouTypeTest() override { Window.reset(); }

    TMainWindow& Start(const std::vector<TListedSong>& songs)
    {
        EXPECT_TRUE(Fake.Install(Path("elamp.esp"))) << Fake.Error();
        S = &Fake.Script();
        S->results["ESGetPlayerMode"] = esModeClosed;
        S->results["ESGetSize"] = 2000;
        TLibrary t;
        for (const TListedSong& s : songs) {
            const int r = AppendEntry(t);
            t.SetText(r, lcTitle, s.Title);
            t.SetText(r, lcAuthor, s.Author);
            t.SetText(r, lcMark, "n");
            t.SetText(r, lcPath, Song);
            t.SetText(r, lcFolder1, s.F1);
            t.SetText(r, lcFolder2, s.F2);
        }
        SaveLibrary(t, Path("songs.zlb"));
        std::ofstream(Path("zarlo.ini"), std::ios::binary)
            << "[ZARLO]\r\nAUTOLOAD=True\r\nLASTLIB=" << Path("songs.zlb")
            << "\r\nOWNER=True\r\nDEFAULTPLAYER=True\r\n";
        Create();
        return Show();
    }
    QLineEdit* Line() const { return Window->findChild<QLineEdit*>(QString::fromLatin1(ctl::SearchLine)); }
    std::vector<std::string> ShownTitles() const
    {
        std::vector<std::string> out;
        if (!Window->List()->isVisible())
            return out;
        for (int r = 0; r < Window->ViewRows().RowCount(); ++r)
            out.push_back(Window->ViewRows().Cell(vcTitle, r));
        return out;
    }
    int PlayCount() const { return static_cast<int>(S->CallsOf("ESPlay").size()); }
};

// 26 songs in Pop, so the list scrolls; two more elsewhere.
std::vector<TListedSong> Songs()
{
    std::vector<TListedSong> songs;
    for (char c = 'A'; c <= 'Z'; ++c)
        songs.push_back({std::string("Pop song ") + c, "Various", "Pop", ""});
    songs.push_back({"Halo", "Beyoncé", "Pop", "Beyoncé"});
    songs.push_back({"Crazy in Love", "Beyoncé", "R&B", ""});
    songs.push_back({"Teen Spirit", "Nirvana", "Rock", "Grunge"});
    return songs;
}

} // namespace

TEST_F(FindAsYouTypeTest, CtrlFTypingEnterPlaysSpaceMarksEscapeReturnsToTheSameFolderAndRow)
{
    TMainWindow& w = Start(Songs());
    TBrowseList* list = w.List();
    // Into Pop, down to song T (row 20: the folder Beyoncé, then songs A..S),
    // scrolled down.
    DoubleClickRow(0);
    ASSERT_EQ(w.FolderPath().Level, 1);
    ASSERT_EQ(w.FolderPath().Caption[0], "Pop");
    list->SetCurrentRow(20);
    list->scrollTo(list->model()->index(20, 0));
    const int top = list->verticalScrollBar()->value();
    ASSERT_GT(top, 0);
    ASSERT_EQ(w.ViewRows().Cell(vcTitle, 20), "Pop song T");

    QTest::keyClick(list, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(Line()->isVisible());
    EXPECT_TRUE(Line()->hasFocus());
    EXPECT_TRUE(Line()->geometry().contains(w.InfoLine()->geometry())) << "over the info line";

    // Each keystroke shows the entries holding every word, in library order,
    // from the whole library; the folder panels go, the list starts at the top.
    QTest::keyClicks(Line(), "b");
    EXPECT_EQ(ShownTitles(), (std::vector<std::string>{"Pop song B", "Halo", "Crazy in Love"}));
    QTest::keyClicks(Line(), "eyonce");
    EXPECT_EQ(ShownTitles(), (std::vector<std::string>{"Halo", "Crazy in Love"}));
    QTest::keyClicks(Line(), " LOVE");
    EXPECT_EQ(ShownTitles(), std::vector<std::string>{"Crazy in Love"});
    EXPECT_FALSE(w.FolderPanel(0)->isVisible());
    EXPECT_EQ(list->y(), 3);
    QTest::keyClicks(Line(), "x");
    EXPECT_TRUE(ShownTitles().empty()) << "no match hides the list";
    QTest::keyClick(Line(), Qt::Key_Backspace);
    ASSERT_EQ(ShownTitles(), std::vector<std::string>{"Crazy in Love"});

    // Its folder shows in the details box of its icon.
    const QRect cell = list->visualRect(list->model()->index(0, 0));
    QTest::mouseMove(list->viewport(), QPoint(8, cell.center().y()));
    ASSERT_NE(list->DetailsBox(), nullptr);
    EXPECT_TRUE(list->DetailsBox()->isVisible());
    EXPECT_TRUE(list->DetailsBox()->Lines().contains(QStringLiteral("Folder: R&B")))
        << list->DetailsBox()->Lines().join('|').toStdString();

    // Enter plays the row as from the folder view.
    QTest::keyClick(Line(), Qt::Key_Return);
    EXPECT_EQ(PlayCount(), 1);
    EXPECT_EQ(Panel().Playback().NowPlayingTitle(), "Crazy in Love");
    Click(w.findChild<QWidget*>(QString::fromLatin1(ctl::Stop)));

    // Down goes into the list, where Space marks the entry itself.
    QTest::keyClick(Line(), Qt::Key_Down);
    EXPECT_TRUE(list->hasFocus());
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(w.Library().Text(lcMark, 27), "y");
    EXPECT_EQ(w.ViewRows().Cell(vcMark, 0), "y");
    // Letters typed on the list go on in the search line.
    QTest::keyClicks(list, "z");
    EXPECT_EQ(Line()->text(), QStringLiteral("beyonce LOVEz"));
    EXPECT_TRUE(Line()->hasFocus());

    // Escape: the folder view where it was, the same folder and row.
    QTest::keyClick(Line(), Qt::Key_Escape);
    EXPECT_FALSE(Line()->isVisible());
    EXPECT_EQ(w.FolderPath().Level, 1);
    EXPECT_EQ(w.FolderPath().Caption[0], "Pop");
    EXPECT_TRUE(w.FolderPanel(0)->isVisible());
    EXPECT_EQ(list->CurrentRow(), 20);
    EXPECT_EQ(list->verticalScrollBar()->value(), top);
    EXPECT_EQ(w.ViewRows().Cell(vcTitle, 20), "Pop song T");
    EXPECT_EQ(list->y(), 20);

    // The magnifier opens it again, empty; a double-click plays a row.
    ClickButton(ctl::OpenSearch);
    ASSERT_TRUE(Line()->isVisible());
    EXPECT_TRUE(Line()->text().isEmpty());
    QTest::keyClicks(Line(), "grunge");
    ASSERT_EQ(ShownTitles(), std::vector<std::string>{"Teen Spirit"});
    DoubleClickRow(0);
    EXPECT_EQ(PlayCount(), 2);
    EXPECT_EQ(Panel().Playback().NowPlayingTitle(), "Teen Spirit");
    // Escape on the list closes it too; clearing the line first shows the
    // folder view while the line stays open.
    Line()->clear();
    EXPECT_EQ(w.ViewRows().Cell(vcTitle, 20), "Pop song T");
    EXPECT_TRUE(Line()->isVisible());
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(Line()->isVisible());
    EXPECT_EQ(list->CurrentRow(), 20);
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(FindAsYouTypeTest, ALongResultComesIntoTheListAsItIsScrolledAndEndReachesItsLastRow)
{
    std::vector<TListedSong> songs;
    for (int i = 0; i < 5000; ++i)
        songs.push_back({"Song " + std::to_string(i), "Someone", "", ""});
    TMainWindow& w = Start(songs);
    TBrowseList* list = w.List();
    QTest::keyClick(list, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(Line(), "song");
    const int first = w.ViewRows().RowCount();
    ASSERT_LT(first, 5000) << "a first part";
    // Scrolled to its end, the list takes the next part, in order.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    ASSERT_GT(w.ViewRows().RowCount(), first);
    for (int r = 0; r < w.ViewRows().RowCount(); ++r)
        ASSERT_EQ(ViewLibraryRow(w.Library(), w.ViewRows(), r), r);
    // End: the last entry found.
    QTest::keyClick(Line(), Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(w.ViewRows().RowCount(), 5000);
    EXPECT_EQ(list->CurrentRow(), 4999);
    EXPECT_EQ(w.ViewRows().Cell(vcTitle, 4999), "Song 4999");
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(w.Library().Text(lcMark, 4999), "y");
    // A narrower query starts from its first part again.
    QTest::keyClicks(Line(), " 4999");
    EXPECT_EQ(w.ViewRows().RowCount(), 1);
    EXPECT_EQ(list->CurrentRow(), 0);
}

TEST_F(FindAsYouTypeTest, ACommandThatRebuildsTheFolderViewEndsTheSearch)
{
    TMainWindow& w = Start(Songs());
    QTest::keyClick(w.List(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(Line(), "teen");
    ASSERT_EQ(ShownTitles(), std::vector<std::string>{"Teen Spirit"});
    // Deleting the found song: the folder view comes back at the top level.
    ClickButton(ctl::DeleteItem);
    EXPECT_FALSE(Line()->isVisible());
    EXPECT_EQ(w.Library().Count(), 28);
    EXPECT_EQ(ShownTitles(), (std::vector<std::string>{"Pop", "R&B"}));
}

TEST_F(FindAsYouTypeTest, TypingOnTheFolderViewMovesToTheNextRowStartingWithIt)
{
    TMainWindow& w = Start(Songs());
    TBrowseList* list = w.List();
    DoubleClickRow(0); // Pop: Beyoncé, Pop song A..Z
    ASSERT_EQ(w.ViewRows().Cell(vcTitle, 0), "Beyoncé");
    const auto pause = [] { QTest::qWait(QApplication::keyboardInputInterval() + 50); };
    list->SetCurrentRow(5);
    QTest::keyClicks(list, "b");
    EXPECT_EQ(list->CurrentRow(), 0) << "wraps round to the folder row";
    pause();
    QTest::keyClicks(list, "p");
    EXPECT_EQ(list->CurrentRow(), 1);
    EXPECT_EQ(w.InfoLine()->text(), QStringLiteral("tone2s.mp3"));
    QTest::keyClicks(list, "p");
    EXPECT_EQ(list->CurrentRow(), 2) << "the same letter again steps on";
    // Letters typed together make one text; after a pause a new one starts.
    pause();
    list->SetCurrentRow(5);
    QTest::keyClicks(list, "BE");
    EXPECT_EQ(list->CurrentRow(), 0);
    QTest::keyClicks(list, "x");
    EXPECT_EQ(list->CurrentRow(), 0) << "no row starts with \"bex\": the row stays";
    pause();
    QTest::keyClicks(list, "x");
    EXPECT_EQ(list->CurrentRow(), 0);
    EXPECT_FALSE(Line()->isVisible()) << "type-ahead opens no search";
}
