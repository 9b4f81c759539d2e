// The skin's own look on Qt's offscreen platform: under a dark desktop
// palette its texts stay dark on its greens (measured from the pixels of a
// grab of the window) while message boxes follow the desktop; the title
// strip shows the unsaved-changes mark; an empty library says in the list how
// to begin. Run at device pixel ratio 1 and 2 (see CMakeLists.txt).
#include "app/ControlNames.h"
#include "app/WindowTest.h"
#include "library/LibraryFile.h"
#include "skin/SkinWidgets.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QStackedWidget>
#include <algorithm>
#include <cmath>
#include <map>

using namespace zarlo;
using namespace zarlo::test;

namespace {

// The relative luminance of a colour, as the contrast rules define it.
double Luminance(QRgb c)
{
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

double Contrast(QRgb a, QRgb b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of the text in a rectangle of the image (in the widget's own
// pixels, scaled by the image's pixel ratio): the background is the most
// common colour there, the text the pixel that differs most from it.
double TextContrast(const QImage& image, const QRect& logical)
{
    const qreal dpr = image.devicePixelRatio();
    const QRect r = QRect(QPoint(std::lround(logical.left() * dpr), std::lround(logical.top() * dpr)),
                          QSize(std::lround(logical.width() * dpr), std::lround(logical.height() * dpr)))
                        .intersected(image.rect());
    std::map<QRgb, int> counts;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    if (counts.empty())
        return 0;
    const QRgb ground =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    double best = 1;
    for (const auto& [colour, n] : counts)
        best = std::max(best, Contrast(colour, ground));
    return best;
}

// A dark desktop palette, as a dark theme gives it: light texts on dark
// grounds in every role. The application's palette comes back afterwards.
class TDarkDesktop {
public:
    TDarkDesktop() : FSaved(QApplication::palette())
    {
        QPalette dark(QColor(53, 53, 53), QColor(42, 42, 42));
        for (const QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText})
            dark.setColor(role, QColor(238, 238, 238));
        dark.setColor(QPalette::Base, QColor(30, 30, 30));
        QApplication::setPalette(dark);
    }
    ~TDarkDesktop() { QApplication::setPalette(FSaved); }
    TDarkDesktop(const TDarkDesktop&) = delete;
    TDarkDesktop& operator=(const TDarkDesktop&) = delete;

private:
    QPalette FSaved;
};

class SkinLookTest : public TWindowTest {
protected:
    // Three songs at the top level, the third in a folder.
    void WriteLibraryAndSettings()
    {
        TLibrary t;
        const char* titles[3] = {"Alpha", "Bravo", "Charlie"};
        for (int i = 0; i < 3; ++i) {
            const int r = AppendEntry(t);
            t.SetText(r, lcTitle, titles[i]);
            t.SetText(r, lcAuthor, "Band");
            t.SetText(r, lcInfo, "3:00");
            t.SetText(r, lcPath, Path(std::string(titles[i]) + ".mp3"));
        }
        t.SetText(2, lcFolder1, "Folder");
        SaveLibrary(t, Path("three.zlb"));
        WriteSettingsFile(Ini(), {"AUTOLOAD=True", "LASTLIB=" + Path("three.zlb")});
    }
    QRect InWindow(const QWidget* w, QRect r) const { return r.translated(w->mapTo(Window.get(), QPoint(0, 0))); }
    QRect InWindow(const QWidget* w) const { return InWindow(w, w->rect()); }
    QImage Grab() const { return Window->grab().toImage(); }
    TStripes* Stripes() const { return Window->findChild<TStripes*>(QString::fromLatin1(ctl::Stripes)); }
};

} // namespace

TEST_F(SkinLookTest, UnderADarkDesktopPaletteTheSkinsTextsKeepTheirContrastAndMessageBoxesFollowTheDesktop)
{
    const TDarkDesktop dark;
    // An empty library: the title strip and the first-start hint.
    Create();
    Show();
    std::vector<std::pair<std::string, double>> measured;
    QImage shot = Grab();
    QLabel* caption = Window->findChild<QLabel*>(QString::fromLatin1(ctl::Caption));
    measured.push_back({"title strip", TextContrast(shot, InWindow(caption))});
    measured.push_back({"hint", TextContrast(shot, InWindow(Stripes(), Stripes()->HintRect()))});
    // The Config page's labels and an edit's text.
    ClickButton(ctl::ShowConfigPage);
    QLineEdit* edit = Window->Edit(QString::fromLatin1(ctl::OtherPlayerArguments));
    edit->setText(QStringLiteral("--play ###"));
    shot = Grab();
    for (const QLabel* l : Window->Pages()->widget(pgConfig)->findChildren<QLabel*>())
        if (!l->text().isEmpty())
            measured.push_back({l->text().toStdString(), TextContrast(shot, InWindow(l))});
    measured.push_back({"edit", TextContrast(shot, InWindow(edit))});
    // A message box of the window follows the desktop.
    {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Zarlo"), QStringLiteral("x"), QMessageBox::Ok,
                        Window.get());
        EXPECT_EQ(box.palette().color(QPalette::Window), QApplication::palette().color(QPalette::Window));
        EXPECT_EQ(box.palette().color(QPalette::WindowText), QColor(238, 238, 238));
    }
    Window->close();
    Window.reset();

    // The list's rows (a light and a darker one) and the folder panel.
    WriteLibraryAndSettings();
    Create();
    Show();
    TBrowseList* list = Window->List();
    ASSERT_EQ(Window->ViewRows().RowCount(), 3);
    shot = Grab();
    // The folder row first (its name right of its icon), then the songs.
    for (int row = 0; row < 3; ++row) {
        const QRect cell = list->visualRect(list->model()->index(row, row == 0 ? vcTitle : vcAuthor));
        measured.push_back({"list row " + std::to_string(row),
                            TextContrast(shot, InWindow(list->viewport(), cell.adjusted(row == 0 ? 20 : 0, 0, 0, 0)))});
    }
    QTest::keyClick(list, Qt::Key_Down); // a song: the info line names its file
    ASSERT_FALSE(Window->InfoLine()->text().isEmpty());
    shot = Grab();
    measured.push_back({"info line", TextContrast(shot, InWindow(Window->InfoLine()))});
    DoubleClickRow(0);
    ASSERT_EQ(Window->FolderPath().Level, 1);
    shot = Grab();
    measured.push_back({"folder panel", TextContrast(shot, InWindow(Window->FolderPanel(0)))});
    for (const auto& [what, contrast] : measured) {
        EXPECT_GE(contrast, 4.5) << what << " at dpr " << Window->devicePixelRatioF();
        RecordProperty(what, std::to_string(contrast));
    }
}

TEST_F(SkinLookTest, TheTitleStripShowsTheUnsavedChangesMarkUntilTheLibraryIsSaved)
{
    WriteLibraryAndSettings();
    Create();
    Show();
    QLabel* caption = Window->findChild<QLabel*>(QString::fromLatin1(ctl::Caption));
    EXPECT_EQ(caption->text(), QStringLiteral("ZARLO"));
    QTest::keyClick(Window->List(), Qt::Key_Down);
    QTest::keyClick(Window->List(), Qt::Key_Space); // ticks a song: a change
    ASSERT_TRUE(Window->isWindowModified());
    EXPECT_EQ(caption->text(), QStringLiteral("ZARLO*"));
    EXPECT_GE(caption->width(), caption->sizeHint().width()) << "the mark shows whole";
    ClickButton(ctl::SaveLibrary);
    EXPECT_FALSE(Window->isWindowModified());
    EXPECT_EQ(caption->text(), QStringLiteral("ZARLO"));
    QTest::keyClick(Window->List(), Qt::Key_Z, Qt::ControlModifier); // undone: differs from the file again
    EXPECT_EQ(caption->text(), QStringLiteral("ZARLO*"));
}

TEST_F(SkinLookTest, AnEmptyLibrarySaysInTheListHowToBeginUntilTheFirstSongComes)
{
    Create();
    Show();
    TStripes* stripes = Stripes();
    ASSERT_TRUE(stripes->isVisible());
    EXPECT_FALSE(Window->List()->isVisible());
    const QString hint = QStringLiteral("Add a folder of music with the folder button, or drop files here");
    EXPECT_EQ(stripes->Hint(), hint);
    // Written whole in the skin's black on the stripes, within the list's frame.
    const QRect place = stripes->HintRect();
    EXPECT_TRUE(stripes->rect().contains(place));
    EXPECT_LE(stripes->fontMetrics().boundingRect(place, Qt::AlignHCenter | Qt::TextWordWrap, hint).height(),
              place.height());
    const QImage shot = stripes->grab(place).toImage();
    int dark = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            dark += Luminance(shot.pixel(x, y)) < 0.02;
    EXPECT_GT(dark, 100) << "the hint's letters";

    // The first song ends it; a new, empty library brings it back.
    Dialogs.Picks = {{std::string(ZARLO_TEST_DATA) + "/media/m1-l3-cbr128-js.mp3"}};
    ClickButton(ctl::AddFiles);
    ASSERT_FALSE(LibraryIsEmpty(Window->Library()));
    EXPECT_EQ(stripes->Hint(), QString());
    Dialogs.SaveAnswers.push_back(TSaveAnswer::Discard);
    ClickButton(ctl::NewLibrary);
    ASSERT_TRUE(LibraryIsEmpty(Window->Library()));
    EXPECT_EQ(stripes->Hint(), hint);
}
