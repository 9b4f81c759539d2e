// Rating keys on the Browse page of the real window: Ctrl+0 .. Ctrl+5 on the
// current song or the selected ones, undone with Ctrl+Z, drawn as small
// stars in the rows at both pixel ratios.
#include "app/ControlNames.h"
#include "app/WindowTest.h"

#include "decoder/RunProgram.h"
#include "library/Ratings.h"
#include "media/RatingTags.h"
#include "skin/Skin.h"

#include <QImage>

using namespace zarlo;
using zarlo::dectest::RunProgram;

namespace {

// Builds a small library file and a settings file naming it, opens the real main window over them,
// and checks ratings after key presses. Start must run first, because the other helpers read the
// window it creates. Current and Key drive the window as a user would. The results are read back
// from the library in memory, the saved library file, the tags of real audio files or the pixels
// of the drawn list.
class RatingKeysTest : public test::TWindowTest {
protected:
    // Three songs at the top level, the given marks, shown and active.
    TMainWindow& Start(const std::string& marks, const std::vector<std::string>& paths = {},
                       const std::string& writeTags = "False")
    {
        TLibrary lib;
        for (size_t i = 0; i < marks.size(); ++i) {
            // A new library already has row 0, so only later songs add one; adding for the first
            // too would leave a blank song in front and shift every expected rating.
            const int r = i == 0 ? 0 : lib.AddBlank();
            const std::string path = i < paths.size() ? paths[i] : "/m/" + std::to_string(i);
            // The length of marks sets the number of songs, one letter each: "nn" makes two.
            lib.SetTexts(r, {"Song " + std::to_string(i), "Au", "", marks.substr(i, 1), path});
        }
        SaveLibraryFile(lib, Path("lib.zdb"), TLibraryFormat::Database);
        test::WriteSettingsFile(Ini(), {"LASTLIB=" + Path("lib.zdb"), "AUTOLOAD=True", "ABSPATH=True",
                                        "WRITETAGS=" + writeTags});
        Create();
        Show();
        // Key sends to the focus widget, and Qt reports one only while a window of the program is
        // active.
        Window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Window.get()));
        return *Window;
    }
    // The list's row of song i (a database library lists its views first).
    int SongRow(int i) const
    {
        for (int r = 0; r < Window->ViewRows().RowCount(); ++r)
            if (Window->ViewRows().Name(r) == "Song " + std::to_string(i))
                return r;
        return -1;
    }
    void Current(int song) { Window->List()->SetCurrentRow(SongRow(song)); }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::ControlModifier)
    {
        QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : Window.get();
        QTest::keyClick(to, static_cast<Qt::Key>(key), mods);
    }
    std::vector<int> Ratings() const
    {
        std::vector<int> out;
        // Goes by library index, not list row, so the views listed first don't shift the result.
        for (int r = 0; r < Window->Library().Count(); ++r)
            out.push_back(Window->Library().SongAt(r).Rating);
        return out;
    }
    // Pixels of the star colour at the right end of a row's author cell.
    int StarPixels(int row, qreal dpr) const
    {
        TBrowseList* list = Window->List();
        QImage img(list->viewport()->size() * dpr, QImage::Format_ARGB32);
        img.setDevicePixelRatio(dpr);
        list->viewport()->render(&img);
        const QRect cell = list->visualRect(list->model()->index(row, vcAuthor));
        int n = 0;
        // Room for the full number of stars whatever the rating, so one star and five are counted
        // over the same area.
        const int starsWidth = MaxRating * (TBrowseDelegate::StarSize + TBrowseDelegate::StarGap);
        // The cell is in logical pixels and the image in device pixels: at ratio 2 a cell top of
        // 10 starts the scan at y 20.
        for (int y = qRound(cell.top() * dpr); y <= qRound(cell.bottom() * dpr); ++y)
            for (int x = qRound((cell.right() - starsWidth) * dpr); x <= qRound(cell.right() * dpr); ++x)
                n += img.pixelColor(x, y) == skin::DimTextColour;
        return n;
    }
};

TEST_F(RatingKeysTest, KeysRateTheCurrentSongOrTheSelectedOnesAndUndoTakesItBack)
{
    TMainWindow& w = Start("nnn");
    Current(1);
    for (int stars = 0; stars <= MaxRating; ++stars) {
        Key(Qt::Key_0 + stars);
        EXPECT_EQ(Ratings(), (std::vector<int>{0, stars, 0}));
    }
    EXPECT_TRUE(w.isWindowModified());
    // The loop ended on 5 stars, and one undo takes back just that last key, giving 4.
    Key(Qt::Key_Z);
    EXPECT_EQ(Ratings(), (std::vector<int>{0, 4, 0}));

    // Space marks the current song and the one below; Ctrl+2 rates both.
    Key(Qt::Key_Space, Qt::NoModifier);
    Current(2);
    Key(Qt::Key_Space, Qt::NoModifier);
    // Moves off the ticked songs: song 0 staying at 0 shows that the selection wins over the
    // current song.
    Current(0);
    Key(Qt::Key_2);
    EXPECT_EQ(Ratings(), (std::vector<int>{0, 2, 2}));
    // Both songs were rated in one step, so a single undo restores 4 and 0.
    Key(Qt::Key_Z);
    EXPECT_EQ(Ratings(), (std::vector<int>{0, 4, 0}));

    // Saved and loaded with the library.
    ClickButton(ctl::SaveLibrary);
    TLibrary back;
    ASSERT_TRUE(LoadLibraryFile(back, Path("lib.zdb")));
    EXPECT_EQ(back.SongAt(1).Rating, 4);
}

TEST_F(RatingKeysTest, WithWriteTagsTheRatingGoesIntoMp3AndFlacFilesAndUndoTakesItOut)
{
    const std::string wav = Path("s.wav"), mp3 = Path("s.mp3"), flac = Path("s.flac");
    // The wav must come first, as both encoders read it.
    if (RunProgram({"sox", "-n", "-r", "8000", "-c", "1", wav, "synth", "0.5", "sine", "440"}) != 0 ||
        RunProgram({"lame", "--quiet", "--id3v2-only", "--tt", "T", wav, mp3}) != 0 ||
        RunProgram({"flac", "-s", "-o", flac, wav}) != 0)
        GTEST_SKIP() << "sox, lame or flac is missing";
    Start("nn", {mp3, flac}, "True");
    Current(0);
    Key(Qt::Key_4);
    Current(1);
    Key(Qt::Key_2);
    EXPECT_EQ(ReadRatingTag(mp3), 4);
    EXPECT_EQ(ReadRatingTag(flac), 2);
    // Only the last step, the flac's, is undone; the mp3 keeps its 4 in tag and library.
    Key(Qt::Key_Z);
    EXPECT_EQ(ReadRatingTag(flac), 0);
    EXPECT_EQ(ReadRatingTag(mp3), 4);
    EXPECT_EQ(Ratings(), (std::vector<int>{4, 0}));
}

TEST_F(RatingKeysTest, SmallStarsShowInARatedRowAtBothPixelRatios)
{
    TMainWindow& w = Start("nnn");
    Current(2);
    Key(Qt::Key_1);
    Current(0);
    Key(Qt::Key_5);
    // Leaves both rated rows in the ordinary star colour, the only one StarPixels counts.
    Current(1);
    for (qreal dpr : {1.0, 2.0}) {
        SCOPED_TRACE(dpr);
        EXPECT_EQ(StarPixels(SongRow(1), dpr), 0) << "the current row draws its stars light, this one has none";
        const int one = StarPixels(SongRow(2), dpr), five = StarPixels(SongRow(0), dpr);
        EXPECT_GT(one, 0);
        // The factor 3 rather than 5 leaves slack for how edges are drawn: with 10 pixels for one
        // star, five need more than 30.
        EXPECT_GT(five, 3 * one) << "five stars against one";
    }
    if (const char* shots = std::getenv("ZARLO_SHOTS")) {
        for (qreal dpr : {1.0, 2.0}) {
            QImage img(w.size() * dpr, QImage::Format_ARGB32);
            img.setDevicePixelRatio(dpr);
            img.fill(Qt::white);
            w.render(&img);
            img.save(QString::fromLocal8Bit(shots) + QStringLiteral("/ratings-%1.png").arg(dpr));
        }
    }
}

} // namespace
