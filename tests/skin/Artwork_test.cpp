// Facts about the window's pictures that are hard to see by looking: exact
// colours and sizes, real rendering at high ratios, distinct pictures.
#include "skin/Artwork.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <set>

namespace zarlo::art {
namespace {

// QPixmap needs a QGuiApplication; one lives for the whole run.
class TGuiAppEnvironment : public ::testing::Environment {
public:
    // GoogleTest calls this after main has started and before the first test, so no Qt object is
    // made during static initialisation.
    void SetUp() override { FApp = std::make_unique<QGuiApplication>(FArgc, FArgv); }
    // Ends the application while its argument fields still exist and before static objects are
    // destroyed.
    void TearDown() override { FApp.reset(); }

private:
    // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so both are
    // members here and not locals of SetUp.
    int FArgc = 1;
    // 13 characters and the closing zero. It is a writable array because argv takes char pointers,
    // which a string literal does not give.
    char FName[14] = "artwork_tests";
    char* FArgv[2] = {FName, nullptr};
    std::unique_ptr<QGuiApplication> FApp;
};
// Registered while static objects are initialised, which is early enough for a main function
// supplied by GoogleTest. GoogleTest owns the environment and deletes it, so it must not be
// deleted here.
[[maybe_unused]] ::testing::Environment* const kGuiApp = ::testing::AddGlobalTestEnvironment(new TGuiAppEnvironment);

using ArtworkTest = ::testing::Test;

// One common format makes images comparable. With 4 bytes per pixel the rows have no padding, so
// the raw bytes put into sets below are picture content and nothing else.
QImage Pixels(const QPixmap& pm) { return pm.toImage().convertToFormat(QImage::Format_ARGB32); }

// Between 0 for black and 1 for white. The image must not be empty, as the sum is divided by its
// pixel count.
double MeanLightness(const QImage& img)
{
    double sum = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            sum += QColor(img.pixel(x, y)).lightnessF();
    return sum / (img.width() * img.height());
}

// An image rendered at ratio 2 has detail inside 2x2 blocks; one scaled up
// from ratio 1 has none.
bool HasSubPixelDetail(const QImage& img)
{
    // Goes by whole blocks, aligned to even coordinates, since that is where one pixel of ratio 1
    // lands when doubled. An odd last row or column is left out. One uneven block is enough for an
    // answer.
    for (int y = 0; y + 1 < img.height(); y += 2)
        for (int x = 0; x + 1 < img.width(); x += 2) {
            const QRgb a = img.pixel(x, y);
            if (img.pixel(x + 1, y) != a || img.pixel(x, y + 1) != a || img.pixel(x + 1, y + 1) != a)
                return true;
        }
    return false;
}

TEST_F(ArtworkTest, SkinIsPureBlackAndWhiteWithANonRectangularOutline)
{
    const QImage skin = SkinImage();
    ASSERT_EQ(skin.size(), QSize(550, 380));
    // This format has no transparency and its pixels read as opaque, which is why the colours
    // below are compared with FF in the top byte.
    EXPECT_EQ(skin.format(), QImage::Format_RGB32);

    int black = 0, other = 0;
    // Starts as a null rectangle; uniting it with the first black pixel gives just that pixel, and
    // it then grows to the bounding box.
    QRect box;
    std::set<std::pair<int, int>> rowSpans; // first and last black x per row
    for (int y = 0; y < skin.height(); ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < skin.width(); ++x) {
            const QRgb px = skin.pixel(x, y);
            if (px == 0xFF000000u) {
                ++black;
                box |= QRect(x, y, 1, 1);
                // -1 marks a row in which no black has been seen yet. Only the first hit sets the
                // start, while each hit moves the end.
                if (first < 0)
                    first = x;
                last = x;
            } else if (px != 0xFFFFFFFFu) {
                ++other;
            }
        }
        // Rows without black have no span and would otherwise add a false one of -1 to -1.
        if (first >= 0)
            rowSpans.insert({first, last});
    }
    EXPECT_EQ(other, 0) << "pixels that are neither pure black nor pure white";
    // Stops here if nothing is black, because the bounding box would then have no meaningful
    // corners.
    ASSERT_GT(black, 0);

    // The window must cover the pages and the title strip with its marks.
    for (const QRect& r : {PageRect, HelpMarkRect, MinimiseMarkRect, CloseMarkRect, QRect(232, 72, 200, 13)})
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                ASSERT_EQ(skin.pixel(x, y), 0xFF000000u) << "hole at " << x << "," << y;

    // Not a plain rectangle: the corners of its bounding box are outside,
    // and the rows do not all span the same columns.
    for (const QPoint& c : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
        EXPECT_EQ(skin.pixel(c), 0xFFFFFFFFu) << c.x() << "," << c.y();
    // A rectangle has a single span, and two stacked rectangles have two. More than that asks for
    // an outline that really varies.
    EXPECT_GT(rowSpans.size(), 2u);
}

TEST_F(ArtworkTest, EveryPictureHasItsLogicalSizeAtEveryRatio)
{
    struct Case {
        const char* name;
        std::function<QPixmap(qreal)> make;
        // The size in window units. The pixmap must hold this many units times the ratio, rounded,
        // and still report this size to the layout.
        QSize logical;
    };
    std::vector<Case> cases = {
        {"Background", Background, {550, 380}},
        {"Texture", Texture, {550, 380}},
        {"BannerName", [](qreal d) { return Banner(TBanner::Name, d); }, {128, 183}},
        {"BannerMusic", [](qreal d) { return Banner(TBanner::Music, d); }, {128, 183}},
        {"PlayerPanel", PlayerPanelBackground, {384, 35}},
        {"MiniMin", [](qreal d) { return MiniButton(false, d); }, {9, 9}},
        {"MiniMax", [](qreal d) { return MiniButton(true, d); }, {9, 9}},
        {"CoverPlaceholder", [](qreal d) { return CoverPlaceholder(PanelCoverRect.width(), d); }, {31, 31}},
    };
    // i and pressed are captured by value, because the functions are called only after these loops
    // have ended.
    for (int i = 0; i < PictureCount; ++i)
        for (const bool pressed : {false, true})
            cases.push_back({PictureName(TPicture(i)),
                             [i, pressed](qreal d) { return ButtonPicture(TPicture(i), pressed, d); },
                             {20, 20}});
    for (int i = 0; i < SymbolCount; ++i)
        cases.push_back({"Symbol", [i](qreal d) { return SymbolPicture(TSymbol(i), d); }, {16, 16}});

    for (const Case& c : cases)
        for (const qreal dpr : {1.0, 1.5, 2.0, 3.0}) {
            SCOPED_TRACE(testing::Message() << c.name << " dpr " << dpr);
            const QPixmap pm = c.make(dpr);
            // Fatal, since the checks that follow say nothing useful about a null pixmap.
            ASSERT_FALSE(pm.isNull());
            EXPECT_EQ(pm.devicePixelRatio(), dpr);
            // Odd sizes need the rounding at ratio 1.5: 9 units give 13.5, so 14 pixels, and a
            // cover of 31 gives 46.5, so 47.
            EXPECT_EQ(pm.size(), QSize(qRound(c.logical.width() * dpr), qRound(c.logical.height() * dpr)));
            // The way back has to round as well: 14 pixels / 1.5 is 9.33, which becomes 9 again.
            EXPECT_EQ(pm.deviceIndependentSize().toSize(), c.logical);
        }
}

// Mean difference per channel (0..255) between two images of one size.
double MeanDifference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            // Alpha counts as a fourth channel, so a shape that differs only in its transparency
            // is noticed too. Pixels that differ by 255 in alpha alone give a mean of 63.75. Both
            // images must have the same size, as b is read at a's coordinates.
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) +
                   std::abs(qAlpha(p) - qAlpha(q));
        }
    return sum / (4.0 * a.width() * a.height());
}

TEST_F(ArtworkTest, HighRatioPicturesAreTheSameDrawingWithMoreDetail)
{
    // Each pair holds one picture at ratio 1 and at ratio 2. The order matters for reading a
    // failure, which names only the position in this list.
    std::vector<std::pair<QPixmap, QPixmap>> pairs = {{Background(1), Background(2)},
                                                      {Banner(TBanner::Name, 1), Banner(TBanner::Name, 2)},
                                                      {Banner(TBanner::Music, 1), Banner(TBanner::Music, 2)},
                                                      {PlayerPanelBackground(1), PlayerPanelBackground(2)},
                                                      {CoverPlaceholder(48, 1), CoverPlaceholder(48, 2)}};
    for (int i = 0; i < PictureCount; ++i)
        for (const bool pressed : {false, true})
            pairs.push_back({ButtonPicture(TPicture(i), pressed, 1), ButtonPicture(TPicture(i), pressed, 2)});
    for (int i = 0; i < SymbolCount; ++i)
        pairs.push_back({SymbolPicture(TSymbol(i), 1), SymbolPicture(TSymbol(i), 2)});
    for (size_t i = 0; i < pairs.size(); ++i) {
        // Pairs 0 to 4 are the large pictures. Buttons follow, normal before pressed, so pair 5 +
        // 2 * i is button i in its normal look and the next one is pressed. The symbols come last.
        SCOPED_TRACE(testing::Message() << "pair " << i);
        const QImage one = Pixels(pairs[i].first);
        const QImage two = Pixels(pairs[i].second);
        // drawn at the higher density, not scaled up from ratio 1 ...
        EXPECT_TRUE(HasSubPixelDetail(two));
        // ... yet the same picture: scaled down it is close to ratio 1
        const QImage down = two.scaled(one.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Not zero, because lines smoothed at one density and then averaged never match a direct
        // drawing exactly. 12 of 255 is a little under 5 percent per channel.
        EXPECT_LT(MeanDifference(one, down), 12.0);
    }
}

TEST_F(ArtworkTest, PressedLookIsTheSameSymbolOnALighterFace)
{
    std::set<QByteArray> normals;
    for (int k = 0; k < PictureCount; ++k) {
        SCOPED_TRACE(testing::Message() << PictureName(TPicture(k)));
        const QImage normal = Pixels(ButtonPicture(TPicture(k), false, 1));
        const QImage pressed = Pixels(ButtonPicture(TPicture(k), true, 1));
        // Guards against a picture that ignores the pressed flag. The lightness check after it
        // then tells which way the face must change.
        EXPECT_NE(normal, pressed);
        // the face corner area, away from the symbol
        EXPECT_GT(MeanLightness(pressed.copy(2, 2, 4, 4)), MeanLightness(normal.copy(2, 2, 4, 4)) + 0.05);
        // The byte array copies the pixels, which it must, as the image is gone at the end of this
        // round. Equal pictures collapse into one entry, and that makes the size of the set a test
        // of distinctness.
        normals.insert(QByteArray(reinterpret_cast<const char*>(normal.constBits()), normal.sizeInBytes()));
    }
    // thirty different symbols: no value falls through to another's drawing
    EXPECT_EQ(normals.size(), size_t(PictureCount));
}

TEST_F(ArtworkTest, SymbolsAreDistinctOnATransparentGround)
{
    std::set<QByteArray> seen;
    for (int i = 0; i < SymbolCount; ++i) {
        const QImage img = Pixels(SymbolPicture(TSymbol(i), 1));
        // The first and the last pixel of the 16 by 16 picture. Both corners must be clear, so
        // that a symbol can lie on any ground without a box around it.
        EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0) << "picture " << i;
        EXPECT_EQ(qAlpha(img.pixel(15, 15)), 0) << "picture " << i;
        seen.insert(QByteArray(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes()));
    }
    EXPECT_EQ(seen.size(), size_t(SymbolCount));
}

TEST_F(ArtworkTest, BackgroundShowsTheWindowColourOverThePagesAndThreeMarks)
{
    for (const qreal dpr : {1.0, 2.0}) {
        SCOPED_TRACE(testing::Message() << "dpr " << dpr);
        const QImage bg = Pixels(Background(dpr));
        // The page in device pixels, the unit in which the image is read: at ratio 2 its position
        // and size both double.
        const QRect page(qRound(PageRect.x() * dpr), qRound(PageRect.y() * dpr), qRound(PageRect.width() * dpr),
                         qRound(PageRect.height() * dpr));
        // Wrong pixels are counted and checked once, so a bad page gives one message with a number
        // instead of thousands. The colour compared is opaque, so a see-through page fails as
        // well.
        int wrong = 0;
        for (int y = page.top(); y <= page.bottom(); ++y)
            for (int x = page.left(); x <= page.right(); ++x)
                wrong += bg.pixel(x, y) != qRgb(123, 148, 123);
        EXPECT_EQ(wrong, 0);
        EXPECT_TRUE(bg.allGray() == false);

        // the three marks are three different glyphs, each drawn under its button
        std::set<QByteArray> marks;
        for (const QRect& r : {HelpMarkRect, MinimiseMarkRect, CloseMarkRect}) {
            const QImage m = bg.copy(QRect(r.topLeft() * dpr, r.size() * dpr));
            // Counts pixels darker than 0.3. An empty mark would have the lightness of the title
            // strip only.
            int dark = 0;
            for (int y = 0; y < m.height(); ++y)
                for (int x = 0; x < m.width(); ++x)
                    dark += QColor(m.pixel(x, y)).lightnessF() < 0.3;
            // The limit grows with the area: more than 4 dark pixels at ratio 1 and more than 16
            // at ratio 2, which asks for the same amount of ink in both.
            EXPECT_GT(dark, 4 * dpr * dpr);
            marks.insert(QByteArray(reinterpret_cast<const char*>(m.constBits()), m.sizeInBytes()));
        }
        // The set is made anew for each ratio, so three entries mean three different glyphs at
        // that ratio.
        EXPECT_EQ(marks.size(), 3u);
    }
    // Without a skin shape in between, the two functions must give the same pixels at ratio 1.
    EXPECT_EQ(Pixels(Texture(1)), Pixels(Background(1)));
}

TEST_F(ArtworkTest, DistinctBannersAndFoldButtons)
{
    EXPECT_NE(Pixels(Banner(TBanner::Name, 1)), Pixels(Banner(TBanner::Music, 1)));
    EXPECT_NE(Pixels(MiniButton(false, 1)), Pixels(MiniButton(true, 1)));
}

TEST_F(ArtworkTest, ValueOutsideItsEnumerationOrBadRatioGivesANullPixmap)
{
    // Tries the values just outside both ends of the enumeration; PictureCount is one past the
    // last picture, as valid ones run from 0.
    EXPECT_TRUE(ButtonPicture(TPicture(-1), false, 1).isNull());
    EXPECT_TRUE(ButtonPicture(TPicture(PictureCount), true, 1).isNull());
    EXPECT_TRUE(SymbolPicture(TSymbol(-1), 1).isNull());
    EXPECT_TRUE(SymbolPicture(TSymbol(SymbolCount), 1).isNull());
    EXPECT_TRUE(Banner(TBanner(2), 1).isNull());
    // NaN needs its own case because each ordered comparison with it is false: a test for dpr <= 0
    // or dpr > MaxDpr alone would let it through.
    for (const qreal dpr :
         {0.0, -1.0, MaxDpr * 2, std::numeric_limits<qreal>::quiet_NaN(), std::numeric_limits<qreal>::infinity()}) {
        SCOPED_TRACE(testing::Message() << "dpr " << dpr);
        EXPECT_TRUE(Background(dpr).isNull());
        // The picture itself is valid, so only the ratio can be the reason for the null pixmap.
        EXPECT_TRUE(ButtonPicture(TPicture::Back, false, dpr).isNull());
        EXPECT_TRUE(MiniButton(true, dpr).isNull());
    }
}

TEST_F(ArtworkTest, AppIconFillsItsSquareOnATransparentGroundAtEverySize)
{
    // The points probed below scale with the size in whole numbers. At 16 the display is read at
    // (6, 6) and the body at (1, 8); at 256 they are (102, 102) and (30, 128).
    for (const int size : {16, 32, 48, 256}) {
        SCOPED_TRACE(size);
        const QImage icon = AppIcon(size).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(icon.size(), QSize(size, size));
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(icon.pixel(size - 1, size - 1)), 0);
        // Fully opaque in the middle, so the desktop does not shine through the icon.
        EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255);
        // the display is lighter than the body beside it
        EXPECT_GT(QColor(icon.pixel(size * 4 / 10, size * 4 / 10)).lightness(),
                  QColor(icon.pixel(size * 12 / 100, size / 2)).lightness() + 40);
    }
    // Sizes outside the accepted range give a null image instead of an empty or huge one.
    EXPECT_TRUE(AppIcon(0).isNull());
    EXPECT_TRUE(AppIcon(4096).isNull());
}

} // namespace
} // namespace zarlo::art
