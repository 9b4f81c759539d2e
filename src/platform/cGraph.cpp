/*
 * Draws part of a picture onto a painter, either as it is or with the fully opaque pixels of one
 * key colour cleared or recoloured. The recolouring works on a copy, so the picture itself stays
 * unchanged.
 */
#include "platform/cGraph.h"

#include <QImage>

namespace zarlo {

QRgb ColourNumberToRgb(TColourNumber colour) noexcept
{
    return qRgb(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

void PaintFromBitmap(QPainter& canvas, const QRectF& dest, const QPixmap& bitmap, bool transparent,
                     TColourNumber colour, const QRect& source)
{
    if (bitmap.isNull() || source.isEmpty())
        return;
    const qreal dpr = bitmap.devicePixelRatio();
    // The source comes in logical pixels but is cut out in device pixels: at a ratio of 2, x 10
    // and width 16 become 20 and 32.
    const QRect deviceSource(qRound(source.x() * dpr), qRound(source.y() * dpr), qRound(source.width() * dpr),
                             qRound(source.height() * dpr));
    if (colour > 0xFFFFFF) {
        canvas.drawPixmap(dest, bitmap, QRectF(deviceSource));
        return;
    }
    QImage img = bitmap.toImage().copy(deviceSource).convertToFormat(QImage::Format_ARGB32);
    const QRgb key = ColourNumberToRgb(colour) & 0xFFFFFF;
    // Zero is fully transparent, so the painter's default mode leaves the canvas as it was there.
    const QRgb replacement = transparent ? 0 : canvas.brush().color().rgba();
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(line[x]) == 255 && (line[x] & 0xFFFFFF) == key)
                line[x] = replacement;
    }
    canvas.drawImage(dest, img, QRectF(img.rect()));
}

} // namespace zarlo
