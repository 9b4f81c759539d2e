#include "player/ui/Slider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace zarlo {

TSlider::TSlider(QWidget* parent, int min, int max, int increment, int value) :
    QWidget(parent),
    FModel(min, max, increment, value)
{
    FModel.OnUpdate = [this] { update(); };
    setCursor(Qt::PointingHandCursor);
}

int TSlider::ValueAt(int x) const
{
    const int span = std::max(width() - ThumbWidth, 1);
    const double t = std::clamp((x - ThumbWidth / 2.0) / span, 0.0, 1.0);
    const int range = FModel.Max() - FModel.Min();
    // Whole increments from the minimum, the maximum always reachable.
    const int steps = static_cast<int>(std::lround(t * range / FModel.Increment()));
    return std::min(FModel.Min() + steps * FModel.Increment(), FModel.Max());
}

int TSlider::ThumbCentre() const
{
    const int range = std::max(FModel.Max() - FModel.Min(), 1);
    const int span = std::max(width() - ThumbWidth, 1);
    return ThumbWidth / 2 + static_cast<int>(std::lround(double(FModel.Value() - FModel.Min()) * span / range));
}

void TSlider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const bool on = FModel.Enabled();
    const qreal mid = height() / 2.0;
    // The ruler: a sunk groove, lit up to the thumb.
    const QRectF groove(ThumbWidth / 2.0 - 1, mid - 1.5, width() - ThumbWidth + 2, 3);
    p.setPen(QPen(QColor(40, 52, 40), 1.0));
    p.setBrush(QColor(36, 48, 36));
    p.drawRoundedRect(groove.adjusted(0.5, 0.5, -0.5, -0.5), 1.2, 1.2);
    const qreal c = ThumbCentre();
    if (on && c > groove.left() + 1) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(150, 214, 120));
        p.drawRoundedRect(QRectF(groove.left() + 1, mid - 0.5, c - groove.left() - 1, 1), 0.5, 0.5);
    }
    // The thumb: a small raised block.
    const QRectF thumb(c - ThumbWidth / 2.0 + 0.5, 1.5, ThumbWidth - 1, height() - 3);
    QLinearGradient g(thumb.topLeft(), thumb.bottomLeft());
    g.setColorAt(0, on ? QColor(196, 212, 194) : QColor(150, 164, 148));
    g.setColorAt(1, on ? QColor(118, 140, 116) : QColor(110, 124, 108));
    p.setPen(QPen(QColor(40, 52, 40), 1.0));
    p.setBrush(g);
    p.drawRoundedRect(thumb, 1.5, 1.5);
    p.setPen(QPen(FModel.Tracking() ? QColor(36, 48, 36) : QColor(80, 96, 78), 1.0));
    p.drawLine(QPointF(c, thumb.top() + 3), QPointF(c, thumb.bottom() - 3));
}

void TSlider::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    FModel.BeginTracking();
    FModel.TrackTo(ValueAt(e->position().toPoint().x()));
}

void TSlider::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() & Qt::LeftButton)
        FModel.TrackTo(ValueAt(e->position().toPoint().x()));
}

void TSlider::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        FModel.EndTracking();
}

} // namespace zarlo
