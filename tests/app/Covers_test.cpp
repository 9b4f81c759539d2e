// Covers in the real main window (fake decoder module, offscreen): the
// player panel shows the cover of the song that plays, sharp at its
// device pixel ratio, and the placeholder for a song without one; the
// desktop is offered the cover as a file in the cover cache folder.
#include "app/ControlNames.h"
#include "app/MainWindow.h"
#include "app/PlaybackWindow.h"
#include "app/pages/PlayerPanel.h"
#include "common/FileReader.h"
#include "library/ui/BrowseList.h"
#include "library/ui/SongDetailsBox.h"
#include "media/ui/CoverView.h"
#include "player/ui/MediaKeys.h"
#include "skin/Artwork.h"
#include "skin/ImageButton.h"

#include <QBuffer>
#include <QLineEdit>
#include <QImageReader>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

using namespace zarlo;
using zarlo::test::Fixture;
using zarlo::test::PlaybackWindowTest;

namespace {

void WritePicture(const std::string& path, QColor colour, int side = 300)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(QString::fromStdString(path)));
}

class CoversWindowTest : public PlaybackWindowTest {
protected:
    zarlo::test::TEnvVar Cache{"XDG_CACHE_HOME", Path("cache")};

    // Two albums: one with a picture beside its song, one without.
    std::pair<std::string, std::string> MakeAlbums()
    {
        std::filesystem::create_directories(Path("red"));
        std::filesystem::create_directories(Path("bare"));
        std::filesystem::copy_file(Fixture("decoder/tone2s.mp3"), Path("red/a.mp3"));
        std::filesystem::copy_file(Fixture("decoder/tone2s.mp3"), Path("bare/b.mp3"));
        WritePicture(Path("red/Cover.PNG"), Qt::red);
        return {Path("red/a.mp3"), Path("bare/b.mp3")};
    }
    // The panel's picture as the screen shows it, in device pixels.
    QImage ShownCover() const
    {
        TCoverView* view = Panel().CoverView();
        return view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

TEST_F(CoversWindowTest, ThePanelShowsTheCoverOfTheSongThatPlaysAndThePlaceholderWithout)
{
    UseFakeModule();
    const auto [a, b] = MakeAlbums();
    TMainWindow& w = Start({{"Red", a}, {"Bare", b, "y"}});
    TPlayerPanel& panel = Panel();
    TCoverView* view = panel.CoverView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->objectName(), QString::fromLatin1(ctl::PanelCover));
    EXPECT_EQ(view->geometry(), art::PanelCoverRect);
    const qreal dpr = view->devicePixelRatioF();

    ClickButton(ctl::PlaySelection); // the current row, the first, then the selected one
    ASSERT_EQ(Played(), std::vector<std::string>{a});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->Image().isNull(); }, 5000));
    // Made for the place's device pixels: one picture pixel per screen pixel.
    EXPECT_EQ(view->Image().size(), art::PanelCoverRect.size() * dpr);
    const QImage shown = ShownCover();
    EXPECT_EQ(shown.size(), art::PanelCoverRect.size() * dpr);
    EXPECT_EQ(shown.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(shown.width() - 1, shown.height() - 1), qRgb(255, 0, 0));
    // The controls beside it keep clear of it.
    for (const char* name : {ctl::VolumeSlider, ctl::PositionSlider, ctl::FoldPanel, ctl::NowPlaying})
        EXPECT_FALSE(panel.findChild<QWidget*>(QString::fromLatin1(name))->geometry().intersects(view->geometry()))
            << name;
    // The desktop's sound menu gets the picture as a file.
    S->results["ESGetPlayerMode"] = esModePlaying;
    const std::string file = w.PanelControls().CoverFile();
    EXPECT_TRUE(file.starts_with(Path("cache/zarlo/covers/"))) << file;
    EXPECT_EQ(ReadWholeFile(file), ReadWholeFile(Path("red/Cover.PNG")));
    EXPECT_EQ(w.MediaKeys().Metadata().value(QStringLiteral("mpris:artUrl")).toString().toStdString(),
              "file://" + file);

    // The next song has no cover: the placeholder, and no picture offered.
    panel.NextSong();
    ASSERT_EQ(Played().back(), b);
    QTest::qWait(200);
    EXPECT_TRUE(view->Image().isNull());
    const QImage placeholder =
        art::CoverPlaceholder(art::PanelCoverRect.width(), dpr).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(ShownCover(), placeholder);
    EXPECT_EQ(w.PanelControls().CoverFile(), "");
    EXPECT_FALSE(w.MediaKeys().Metadata().contains(QStringLiteral("mpris:artUrl")));

    // Back to the first: its cover from the cache, before any paint.
    panel.Stop();
    const int reads = panel.Covers().Reads();
    panel.Play();
    ASSERT_EQ(Played().back(), a);
    EXPECT_FALSE(view->Image().isNull());
    EXPECT_EQ(panel.Covers().Reads(), reads);
}

TEST_F(CoversWindowTest, TheSongDetailsBoxHasTheSongsCoverBesideIt)
{
    const auto [a, b] = MakeAlbums();
    TMainWindow& w = Start({{"Red", a}, {"Bare", b}});
    TBrowseList* list = w.List();
    auto rest = [&](int row) {
        const QRect cell = list->visualRect(list->model()->index(row, 0));
        for (const int x : {12, 8}) { // onto the icon from its right side
            QTest::mouseMove(w.windowHandle(), list->viewport()->mapTo(&w, QPoint(x, cell.center().y())));
            QCoreApplication::processEvents();
        }
    };
    rest(0);
    ASSERT_TRUE(list->DetailsBox() && list->DetailsBox()->isVisible());
    TCoverView* cover = list->DetailsCover();
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(cover->isVisible());
    // Beside the box, at its top, as high as the box is designed.
    const QRect box = list->DetailsBox()->geometry();
    EXPECT_EQ(cover->geometry(), QRect(box.right() + 1 + TBrowseList::DetailsCoverGap, box.top(),
                                       TBrowseList::DetailsCoverSize, TBrowseList::DetailsCoverSize));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !cover->Image().isNull(); }, 5000));
    const QImage shown = cover->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal dpr = cover->devicePixelRatioF();
    EXPECT_EQ(shown.pixel(0, 0), qRgb(0, 0, 0)) << "the box's border";
    EXPECT_EQ(shown.pixel(qRound(2 * dpr), qRound(2 * dpr)), qRgb(255, 0, 0));
    EXPECT_EQ(cover->Image().size(), QSize(55, 55) * dpr);

    // The next song has none: the placeholder at once, and it stays.
    rest(1);
    EXPECT_TRUE(cover->isVisible());
    EXPECT_TRUE(cover->Image().isNull());
    QTest::qWait(200);
    EXPECT_TRUE(cover->Image().isNull());
    // Away from the icons: the box and the cover go together.
    QTest::mouseMove(w.windowHandle(), list->viewport()->mapTo(&w, QPoint(200, 5)));
    QCoreApplication::processEvents();
    EXPECT_FALSE(list->DetailsBox()->isVisible());
    EXPECT_FALSE(cover->isVisible());
}

TEST_F(CoversWindowTest, AnHtmlPageGetsSmallCoverPicturesBesideItWhenTicked)
{
    const auto [a, b] = MakeAlbums();
    std::filesystem::copy_file(a, Path("red/a2.mp3")); // the same album: the same picture
    std::filesystem::create_directories(Path("cut"));
    std::filesystem::copy_file(a, Path("cut/c.mp3"));
    const std::string jpeg = ReadWholeFile(Path("red/Cover.PNG"));
    zarlo::test::WriteBytes(Path("cut/folder.png"), jpeg.substr(0, jpeg.size() / 2));
    TMainWindow& w = Start({{"Red", a}, {"Bare", b}, {"Red too", Path("red/a2.mp3")}, {"Cut", Path("cut/c.mp3")}});
    const size_t errorsAtStart = Dialogs.Errors.size(); // no player module here
    auto save = [&](const std::string& page, bool covers) {
        ClickButton(ctl::ShowExportPage);
        TWindowTest::Click(w.Option(QString::fromLatin1(ctl::ExportAsHtml)));
        TOptionImage* tick = w.Option(QString::fromLatin1(ctl::ExportCovers));
        ASSERT_NE(tick, nullptr);
        if (tick->Checked() != covers)
            TWindowTest::Click(tick);
        w.Edit(QString::fromLatin1(ctl::ExportFileName))->setText(QString::fromStdString(page));
        ClickButton(ctl::SaveList);
        ASSERT_TRUE(FileExists(page));
    };
    // Off at first: the page as before, no folder beside it.
    EXPECT_FALSE(w.Option(QString::fromLatin1(ctl::ExportCovers))->Checked());
    save(Path("plain.html"), false);
    EXPECT_EQ(ReadWholeFile(Path("plain.html")).find("<IMG"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(Path("plain_covers")));

    save(Path("my list.html"), true);
    ASSERT_TRUE(std::filesystem::is_directory(Path("my list_covers")));
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(Path("my list_covers")))
        files.push_back(e.path().filename().string());
    ASSERT_EQ(files.size(), 1u) << "one picture for the album, none for the cut one";
    const QImage small(QString::fromStdString(Path("my list_covers/" + files[0])));
    EXPECT_EQ(small.size(), QSize(96, 96));
    EXPECT_NEAR(qRed(small.pixel(48, 48)), 255, 8);
    EXPECT_LT(std::filesystem::file_size(Path("my list_covers/" + files[0])), 20000u);
    // Each row begins with its picture, or with an empty cell; the header
    // row with an empty heading over them.
    const std::string picture = "<TD><IMG SRC=\"my%20list_covers/" + files[0] + "\" WIDTH=48 HEIGHT=48 ALT=\"\"></TD>";
    const std::string html = ReadWholeFile(Path("my list.html"));
    std::vector<std::string> firstCells;
    for (size_t at = 0; (at = html.find("<TR>\r\n", at)) != std::string::npos;) {
        at += 6;
        firstCells.push_back(html.substr(at, html.find("\r\n", at) - at));
    }
    EXPECT_EQ(firstCells, (std::vector<std::string>{"<TH></TH>", picture, "<TD></TD>", picture, "<TD></TD>"}));
    EXPECT_EQ(Dialogs.Errors.size(), errorsAtStart);
}

} // namespace
