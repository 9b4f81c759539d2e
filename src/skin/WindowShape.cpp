#include "skin/WindowShape.h"

#include <QGuiApplication>
#include <QWidget>
#include <algorithm>

namespace zarlo {

namespace {

// Lower and upper bound (both included) of the transparent range of one channel.
struct TChannelRange {
    int Low, High;
    bool Contains(int v) const noexcept { return v >= Low && v <= High; }
};

TChannelRange MakeRange(int value, int tolerance) { return {value, std::min(255, value + tolerance)}; }

QRegion RegionFromRuns(const std::vector<QRect>& rects)
{
    QRegion r;
    if (!rects.empty())
        r.setRects(rects.data(), static_cast<int>(rects.size()));
    return r;
}

} // namespace

void ScanOpaqueRuns(const QImage& picture, QRgb transparent, QRgb tolerance,
                    const std::function<void(const TRunRect&)>& onRun)
{
    if (picture.isNull())
        return;
    // One pixel format for reading: 32-bit, one QRgb per pixel.
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    const TChannelRange red = MakeRange(qRed(transparent), qRed(tolerance));
    const TChannelRange green = MakeRange(qGreen(transparent), qGreen(tolerance));
    const TChannelRange blue = MakeRange(qBlue(transparent), qBlue(tolerance));
    const int w = img.width();
    const int h = img.height();
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        auto isTransparent = [&](int x) {
            const QRgb p = line[x];
            return red.Contains(qRed(p)) && green.Contains(qGreen(p)) && blue.Contains(qBlue(p));
        };
        int x = 0;
        while (x < w) {
            const int x0 = x;
            while (x < w && !isTransparent(x))
                ++x;
            if (x > x0)
                onRun(TRunRect{x0, y, x, y + 1});
            ++x; // past the transparent pixel that ended the run
        }
    }
}

std::vector<TRunRect> OpaqueRuns(const QImage& picture, QRgb transparent, QRgb tolerance)
{
    std::vector<TRunRect> runs;
    ScanOpaqueRuns(picture, transparent, tolerance, [&](const TRunRect& r) { runs.push_back(r); });
    return runs;
}

std::optional<QRegion> BitmapToRegion(const QImage& picture, QRgb transparent, QRgb tolerance, int batchSize)
{
    if (picture.isNull())
        return std::nullopt;
    batchSize = std::max(1, batchSize);
    QRegion result;
    std::vector<QRect> batch;
    batch.reserve(static_cast<size_t>(std::min(batchSize, 100)));
    auto flush = [&] {
        result = result.united(RegionFromRuns(batch));
        batch.clear();
    };
    ScanOpaqueRuns(picture, transparent, tolerance, [&](const TRunRect& r) {
        batch.emplace_back(QPoint(r.Left, r.Top), QSize(r.Right - r.Left, r.Bottom - r.Top));
        if (static_cast<int>(batch.size()) >= batchSize)
            flush();
    });
    flush();
    return result;
}

bool OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

bool ShapeWindow(const QImage& skin, QWidget& window)
{
    if (skin.isNull())
        return false;
    window.setFixedSize(skin.size());
    const std::optional<QRegion> region = BitmapToRegion(skin, qRgb(255, 255, 255), 0);
    if (!region)
        return false;
    // The X Shape extension cuts the window itself; a Wayland compositor
    // takes the mask as the input region only, so the shape is painted: a
    // transparent window whose background picture is drawn inside the mask.
    if (OnWayland()) {
        window.setAttribute(Qt::WA_TranslucentBackground);
        window.setAutoFillBackground(false);
    }
    window.setMask(*region);
    return true;
}

bool PaintsInsideMask(const QWidget& window)
{
    return window.testAttribute(Qt::WA_TranslucentBackground) && !window.mask().isEmpty();
}

} // namespace zarlo
