// Window shape from skin pictures: runs of opaque pixels and the region built
// from them in batches.
#include "skin/WindowShape.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace zarlo;

namespace {

const QRgb White = qRgb(255, 255, 255);
const QRgb Black = qRgb(0, 0, 0);

QImage Picture(int w, int h, QRgb fill)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(fill);
    return img;
}

// The region as one setRects call over all runs, the reference for batches.
QRegion RegionAtOnce(const QImage& img)
{
    std::vector<QRect> rects;
    for (const TRunRect& r : OpaqueRuns(img, White))
        rects.emplace_back(QPoint(r.Left, r.Top), QSize(r.Right - r.Left, 1));
    QRegion region;
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

// Regions cover the same pixels (QRegion's == compares how it is cut up).
bool SameArea(const QRegion& a, const QRegion& b) { return a.xored(b).isEmpty(); }

} // namespace

TEST(BitmapToRegion, RunsOfOneRowAreSplitByWhitePixels)
{
    QImage img = Picture(3, 1, Black);
    img.setPixel(1, 0, White);
    EXPECT_EQ(OpaqueRuns(img, White), (std::vector<TRunRect>{{0, 0, 1, 1}, {2, 0, 3, 1}}));
    const QRegion region = *BitmapToRegion(img, White);
    EXPECT_TRUE(SameArea(region, QRegion(0, 0, 1, 1).united(QRegion(2, 0, 1, 1))));
    EXPECT_FALSE(region.contains(QPoint(1, 0)));
}

TEST(BitmapToRegion, WhitePictureGivesEmptyRegionBlackOneRunPerRow)
{
    const std::optional<QRegion> empty = BitmapToRegion(Picture(7, 5, White), White);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->isEmpty());

    const std::vector<TRunRect> runs = OpaqueRuns(Picture(7, 3, Black), White);
    EXPECT_EQ(runs, (std::vector<TRunRect>{{0, 0, 7, 1}, {0, 1, 7, 2}, {0, 2, 7, 3}}));
    EXPECT_TRUE(SameArea(*BitmapToRegion(Picture(7, 3, Black), White), QRegion(0, 0, 7, 3)));
}

TEST(BitmapToRegion, OnlyExactWhiteIsTransparentAtToleranceZero)
{
    QImage img = Picture(4, 1, White);
    img.setPixel(0, 0, qRgb(254, 255, 255));
    img.setPixel(2, 0, qRgb(255, 255, 254));
    EXPECT_EQ(OpaqueRuns(img, White), (std::vector<TRunRect>{{0, 0, 1, 1}, {2, 0, 3, 1}}));
    // A tolerance widens the transparent range upwards from the colour.
    EXPECT_TRUE(OpaqueRuns(img, qRgb(250, 250, 250), qRgb(5, 5, 5)).empty());
    EXPECT_EQ(OpaqueRuns(img, qRgb(250, 250, 250), qRgb(3, 5, 5)).size(), 1u);
}

TEST(BitmapToRegion, BatchesGiveTheSameRegionAsOneList)
{
    // A checkerboard of 120 x 60 has 3600 runs of one pixel, so it needs two
    // batches of 2000; odd batch sizes must not change the result either.
    QImage img = Picture(120, 60, White);
    for (int y = 0; y < img.height(); ++y)
        for (int x = (y % 2); x < img.width(); x += 2)
            img.setPixel(x, y, Black);
    ASSERT_GT(OpaqueRuns(img, White).size(), 2000u);
    const QRegion reference = RegionAtOnce(img);
    EXPECT_EQ(reference.rectCount(), 3600);
    EXPECT_TRUE(SameArea(*BitmapToRegion(img, White), reference));
    EXPECT_TRUE(SameArea(*BitmapToRegion(img, White, 0, 7), reference));
    EXPECT_TRUE(SameArea(*BitmapToRegion(img, White, 0, 1 << 30), reference));
}

TEST(BitmapToRegion, NoPictureGivesNoRegionAndLeavesTheWindowRectangular)
{
    EXPECT_FALSE(BitmapToRegion(QImage(), White).has_value());
    QWidget w;
    w.resize(40, 30);
    EXPECT_FALSE(ShapeWindow(QImage(), w));
    EXPECT_TRUE(w.mask().isEmpty());

    QImage skin = Picture(20, 10, Black);
    skin.setPixel(0, 0, White);
    ASSERT_TRUE(ShapeWindow(skin, w));
    EXPECT_EQ(w.size(), QSize(20, 10));
    EXPECT_FALSE(w.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(w.mask().contains(QPoint(1, 0)));
}
