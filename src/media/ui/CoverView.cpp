/*
 * Holds one image and paints it through PaintCover; sizing and painting share PictureRect, so a
 * picture made at DeviceSize fits inside the frame.
 */
#include "media/ui/CoverView.h"

#include "media/ui/CoverImages.h"

#include <QPainter>

namespace zarlo {

TCoverView::TCoverView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void TCoverView::SetImage(const QImage& image)
{
    if (image.isNull() && FImage.isNull())
        return;
    FImage = image;
    update();
}

void TCoverView::SetFramed(bool framed)
{
    FFramed = framed;
    update();
}

QRect TCoverView::PictureRect() const { return FFramed ? rect().adjusted(1, 1, -1, -1) : rect(); }

QSize TCoverView::DeviceSize() const
{
    const qreal dpr = devicePixelRatioF();
    const QRect r = PictureRect();
    // Rounds as PaintCover does, so an image this size isn't scaled down: 101 at ratio 1.5 gives
    // 152.
    return QSize(qRound(r.width() * dpr), qRound(r.height() * dpr));
}

void TCoverView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (FFramed) {
        p.setPen(Qt::black);
        // A one-pixel outline extends past the rectangle's size: width 100 needs 99.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    PaintCover(p, PictureRect(), FImage, devicePixelRatioF());
}

} // namespace zarlo
