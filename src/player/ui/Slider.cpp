/*
 * Draws the slider and turns mouse, keyboard and screen reader input into moves of its value
 * model. Keys and screen reader actions go through MoveByUser, which plays a whole drag in one
 * call, while the mouse handlers spread the same begin, track and end steps over press, move and
 * release. The model answers through OnUpdate, which repaints the widget and lets AnnounceValue
 * pass a new value to screen readers. ValueAt and ThumbCentre convert between pixels and values
 * and must use the same geometry, or the thumb would not land under the pointer.
 */
#include "player/ui/Slider.h"

#include "skin/ImageButton.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace zarlo {

namespace {

// What screen readers see of a slider: the role, its value and limits, a
// value set through the interface moved as the user's hand moves it, and
// the actions to step it up and down.
class TSliderAccess : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit TSliderAccess(TSlider* s) : QAccessibleWidget(s, QAccessible::Slider) {}

    // Qt reaches the value methods only through this call. The cast matters: with two base
    // classes, the value interface lies at another address than the object itself, and a void
    // pointer cannot correct that later.
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // The model has an enabled flag of its own, so either one being off makes the slider read
        // as disabled.
        s.disabled = s.disabled || !Slider()->Model().Enabled();
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return QString::number(Slider()->value());
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return Slider()->value(); }
    // A value that is no number converts to 0, which MoveByUser then clamps into the limits.
    void setCurrentValue(const QVariant& value) override { Slider()->MoveByUser(value.toInt()); }
    QVariant maximumValue() const override { return Slider()->Model().Max(); }
    QVariant minimumValue() const override { return Slider()->Model().Min(); }
    // The arrow keys' step, so a screen reader's own steps move as they do.
    QVariant minimumStepSize() const override { return Slider()->SingleStep(); }

    QStringList actionNames() const override
    {
        return QStringList{increaseAction(), decreaseAction()} << QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action == increaseAction())
            Slider()->MoveByUser(Slider()->value() + Slider()->SingleStep());
        else if (action == decreaseAction())
            Slider()->MoveByUser(Slider()->value() - Slider()->SingleStep());
        else
            QAccessibleWidget::doAction(action);
    }

private:
    TSlider* Slider() const { return static_cast<TSlider*>(widget()); }
};

// Qt offers class names to each installed factory; a null answer for other classes lets it go on
// looking.
QAccessibleInterface* SliderAccess(const QString& className, QObject* object)
{
    if (object && object->isWidgetType() && className == QLatin1String(TSlider::staticMetaObject.className()))
        return new TSliderAccess(static_cast<TSlider*>(object));
    return nullptr;
}

} // namespace

// FModel is declared before FAnnounced in the class, so it is already built when its value is read
// here.
TSlider::TSlider(QWidget* parent, int min, int max, int increment, int value) :
    QWidget(parent),
    FModel(min, max, increment, value),
    FAnnounced(FModel.Value())
{
    // A static local runs its initializer once, so the factory is installed with the first slider
    // and not again for later ones.
    static const bool accessInstalled = [] {
        QAccessible::installFactory(&SliderAccess);
        return true;
    }();
    (void)accessInstalled;
    FModel.OnUpdate = [this] {
        update();
        AnnounceValue();
    };
    setCursor(Qt::PointingHandCursor);
    // As the picture controls: Tab reaches it, a click leaves the focus where it is.
    setFocusPolicy(Qt::TabFocus);
}

void TSlider::AnnounceValue()
{
    if (FModel.Value() == FAnnounced)
        return;
    // Remembered even while no screen reader is active, so one started later is not told of an old
    // change.
    FAnnounced = FModel.Value();
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, FAnnounced);
        QAccessible::updateAccessibility(&event);
    }
}

int TSlider::SingleStep() const
{
    const int inc = FModel.Increment();
    // Integer division rounds down to whole increments: a range of 1000 with increment 3 gives 10,
    // then 3, then 9. A range of 50 with increment 1 gives 0, which std::max raises to 1. The
    // increment must not be zero.
    return std::max(inc, (FModel.Max() - FModel.Min()) / 100 / inc * inc);
}

int TSlider::PageStep() const
{
    const int inc = FModel.Increment();
    // The same rounding for a tenth of the range: 1000 with increment 3 gives 100, then 33, then
    // 99.
    return std::max(inc, (FModel.Max() - FModel.Min()) / 10 / inc * inc);
}

void TSlider::MoveByUser(int value)
{
    if (!FModel.Enabled() || FModel.Tracking())
        return;
    // The three calls belong together: if tracking were not ended, the test above would turn away
    // each later move. Clamping here lets callers pass a value plus a step without checking the
    // limits.
    FModel.BeginTracking();
    FModel.TrackTo(std::clamp(value, FModel.Min(), FModel.Max()));
    FModel.EndTracking();
}

void TSlider::keyPressEvent(QKeyEvent* e)
{
    const int v = FModel.Value();
    int to;
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down: to = v - SingleStep(); break;
    case Qt::Key_Right:
    case Qt::Key_Up: to = v + SingleStep(); break;
    case Qt::Key_PageDown: to = v - PageStep(); break;
    case Qt::Key_PageUp: to = v + PageStep(); break;
    case Qt::Key_Home: to = FModel.Min(); break;
    case Qt::Key_End: to = FModel.Max(); break;
    // Other keys go to the base class and skip the accept below, so the parent widget can still
    // handle them.
    default: QWidget::keyPressEvent(e); return;
    }
    MoveByUser(to);
    // Accepted even when the value could not move, so an arrow key at the limit does not go on to
    // the parent.
    e->accept();
}

void TSlider::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    update();
}

void TSlider::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    update();
}

// The thumb's centre travels from half a thumb inside the left edge to half a thumb inside the
// right. At width 108 the span is 100, so x = 29 gives t = 0.25, which is 250 on a range of 0 to
// 1000. The lower bound of 1 on the span prevents division by zero in a very narrow widget.
int TSlider::ValueAt(int x) const
{
    const int span = std::max(width() - ThumbWidth, 1);
    const double t = std::clamp((x - ThumbWidth / 2.0) / span, 0.0, 1.0);
    const int range = FModel.Max() - FModel.Min();
    // Whole increments from the minimum, the maximum always reachable.
    const int steps = static_cast<int>(std::lround(t * range / FModel.Increment()));
    // Rounding can step past the end: a range of 10 with increment 4 gives 3 steps at the right
    // edge, and 12 is cut to 10.
    return std::min(FModel.Min() + steps * FModel.Increment(), FModel.Max());
}

// The reverse of ValueAt: at width 108, value 250 of 0 to 1000 gives 4 + 25 = 29. Equal limits
// count as a range of 1, so the division holds.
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
    // At the minimum the thumb's centre lies exactly at groove.left() + 1, so there is no lit part
    // to draw.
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
    if (hasFocus()) {
        p.setRenderHint(QPainter::Antialiasing, false);
        PaintFocusMark(p, rect(), 0);
    }
}

void TSlider::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // Tracking begins before the value moves, so the jump to the pointer already counts as part of
    // the drag.
    FModel.BeginTracking();
    FModel.TrackTo(ValueAt(e->position().toPoint().x()));
}

void TSlider::mouseMoveEvent(QMouseEvent* e)
{
    // A move event names no single button, so the held buttons are tested instead.
    if (e->buttons() & Qt::LeftButton)
        FModel.TrackTo(ValueAt(e->position().toPoint().x()));
}

void TSlider::mouseReleaseEvent(QMouseEvent* e)
{
    // Releasing another button during a drag leaves the drag running.
    if (e->button() == Qt::LeftButton)
        FModel.EndTracking();
}

} // namespace zarlo
