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

QSize TCoverView::DeviceSize() const
{
    const qreal dpr = devicePixelRatioF();
    return QSize(qRound(width() * dpr), qRound(height() * dpr));
}

void TCoverView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    PaintCover(p, rect(), FImage, devicePixelRatioF());
}

} // namespace zarlo
