// Copying part of a picture onto a painter, with one colour left out or
// replaced.
#pragma once

#include <QPainter>
#include <QPixmap>
#include <cstdint>

namespace zarlo {

// A colour number of the platform: 0x00BBGGRR. Values above 0xFFFFFF match
// no pixel (0x1FFFFFFF is the usual "none").
using TColourNumber = std::uint32_t;
constexpr TColourNumber NoColour = 0x1FFFFFFF;

QRgb ColourNumberToRgb(TColourNumber colour) noexcept;

// Copies the source rectangle of bitmap (logical pixels) onto the
// destination rectangle of the canvas, stretching when the sizes differ.
// Pixels of the given colour are left unpainted when transparent is set;
// otherwise they are painted in the canvas's brush colour. A colour no pixel
// has gives a plain copy.
void PaintFromBitmap(QPainter& canvas, const QRectF& dest, const QPixmap& bitmap, bool transparent,
                     TColourNumber colour, const QRect& source);

} // namespace zarlo
