// The window's shape taken from a black-and-white skin picture: every pixel
// that is not of the transparent colour belongs to the window.
#pragma once

#include <QImage>
#include <QRegion>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace zarlo {

// One horizontal run of opaque pixels, right and bottom exclusive.
struct TRunRect {
    int Left, Top, Right, Bottom;
    bool operator==(const TRunRect&) const = default;
};

// Rectangles a region is built from in one step; the runs are merged into the
// result in batches of this many, so a busy skin never builds one huge list.
constexpr int RegionBatchSize = 2000;

// Calls onRun for each run of pixels that are not transparent, row by row
// from the top, left to right. A pixel is transparent when each of its red,
// green and blue values lies in [transparent, min(255, transparent +
// tolerance)] of its channel. Alpha is ignored.
void ScanOpaqueRuns(const QImage& picture, QRgb transparent, QRgb tolerance,
                    const std::function<void(const TRunRect&)>& onRun);

// The runs of ScanOpaqueRuns as a list.
std::vector<TRunRect> OpaqueRuns(const QImage& picture, QRgb transparent, QRgb tolerance = 0);

// The region covering every pixel that is not transparent, built from the
// runs in batches of batchSize rectangles united into one region. No region
// (nullopt) for a null picture.
std::optional<QRegion> BitmapToRegion(const QImage& picture, QRgb transparent, QRgb tolerance = 0,
                                      int batchSize = RegionBatchSize);

// True when the program runs on a Wayland compositor: there a window's mask
// limits only where it takes input, the compositor places the window, and
// the window never learns its position.
bool OnWayland();

// Gives the window the size of the skin and, through its mask, its shape
// (white pixels are outside). Returns false, leaving the window rectangular,
// when no region can be built. On Wayland the window is also made
// translucent and fills no background of its own, so what it paints inside
// the mask (see PaintsInsideMask) is all that shows; call it before the
// window is first shown.
bool ShapeWindow(const QImage& skin, QWidget& window);

// True when a window shaped by ShapeWindow shows only what is painted
// inside its mask: painting outside it would show on screen.
bool PaintsInsideMask(const QWidget& window);

} // namespace zarlo
