#include "skin/ImageButton.h"

#include "skin/Skin.h"
#include "skin/SkinAccessibility.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace zarlo {

namespace {

// The spoken name of a button that shows no hint: what its picture means.
QString PictureMeaning(art::TPicture picture)
{
    switch (picture) {
    case art::TPicture::Ok: return QStringLiteral("OK");
    case art::TPicture::Cancel: return QStringLiteral("Cancel");
    case art::TPicture::Back: return QStringLiteral("Back");
    default: return QString::fromLatin1(art::PictureName(picture));
    }
}

// What every picture control shares: reached by Tab only, so a click leaves
// the keyboard focus where it was (on the Browse list, as a rule); named for
// screen readers.
void SetUpPictureControl(QWidget& w, const QString& name)
{
    InstallSkinAccessibility();
    w.setFocusPolicy(Qt::TabFocus);
    w.setAccessibleName(name);
}

} // namespace

void PaintFocusMark(QPainter& p, const QRect& rect, int inset)
{
    // Whole pixels of the control, dark and white in turn along the ring, so
    // the mark shows on light and dark faces and stays crisp at any pixel
    // ratio (a dashed pen blurs into a solid line when scaled).
    const QRect ring = rect.adjusted(inset, inset, -inset, -inset);
    if (ring.width() < 2 || ring.height() < 2)
        return;
    const auto dot = [&p](int x, int y) {
        p.fillRect(QRect(x, y, 1, 1), (x + y) % 2 == 0 ? skin::CurrentRowColour : QColor(Qt::white));
    };
    for (int x = ring.left(); x <= ring.right(); ++x) {
        dot(x, ring.top());
        dot(x, ring.bottom());
    }
    for (int y = ring.top() + 1; y < ring.bottom(); ++y) {
        dot(ring.left(), y);
        dot(ring.right(), y);
    }
}

namespace {
constexpr qreal DisabledOpacity = 0.4;
} // namespace

bool IsPressKey(int key) noexcept { return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter; }

TImageButton::TImageButton(QWidget* parent, art::TPicture picture, const QString& hint) :
    QWidget(parent),
    FPicture(picture)
{
    setFixedSize(20, 20);
    if (!hint.isEmpty())
        setToolTip(hint);
    SetUpPictureControl(*this, hint.isEmpty() ? PictureMeaning(picture) : hint);
}

void TImageButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, art::ButtonPicture(FPicture, FPressed, devicePixelRatioF()));
    // Inside the raised edge, on the face.
    if (hasFocus())
        PaintFocusMark(p, rect(), 2);
}

void TImageButton::mousePressEvent(QMouseEvent* e)
{
    // Any mouse button shows the pressed look; only the left one clicks.
    FPressed = true;
    FLeftDown = FLeftDown || e->button() == Qt::LeftButton;
    update();
    e->accept();
}

void TImageButton::mouseReleaseEvent(QMouseEvent* e)
{
    const bool click = FLeftDown && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    if (e->button() == Qt::LeftButton)
        FLeftDown = false;
    if (click) {
        FClickModifiers = e->modifiers();
        emit clicked();
    }
    FPressed = false;
    update();
    e->accept();
}

void TImageButton::Press(Qt::KeyboardModifiers modifiers)
{
    const QPointer<TImageButton> self(this);
    FPressed = true;
    repaint();
    FClickModifiers = modifiers;
    emit clicked();
    if (!self)
        return;
    FPressed = false;
    update();
}

void TImageButton::keyPressEvent(QKeyEvent* e)
{
    if (!IsPressKey(e->key()) || e->isAutoRepeat()) {
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
    Press(e->modifiers() & ~Qt::KeypadModifier);
}

void TImageButton::focusInEvent(QFocusEvent* e)
{
    update();
    QWidget::focusInEvent(e);
}

void TImageButton::focusOutEvent(QFocusEvent* e)
{
    update();
    QWidget::focusOutEvent(e);
}

TOptionImage::TOptionImage(QWidget* parent, TOptionLook look, bool checked) :
    QWidget(parent),
    FLook(look),
    FChecked(checked)
{
    setFixedSize(16, 16);
    // The name comes from the label beside it (its buddy).
    SetUpPictureControl(*this, {});
}

void TOptionImage::SetChecked(bool checked)
{
    const bool changed = checked != FChecked;
    FChecked = checked;
    update();
    if (changed && QAccessible::isActive()) {
        QAccessible::State state;
        state.checked = true;
        QAccessibleStateChangeEvent event(this, state);
        QAccessible::updateAccessibility(&event);
    }
}

art::TSymbol TOptionImage::Symbol() const noexcept
{
    using art::TSymbol;
    if (FLook == TOptionLook::TickBox)
        return FChecked ? TSymbol::Ticked : TSymbol::Unticked;
    return FChecked ? TSymbol::Chosen : TSymbol::NotChosen;
}

void TOptionImage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Disabled (an option that has no effect now): faded into the page.
    if (!isEnabled())
        p.setOpacity(DisabledOpacity);
    p.drawPixmap(0, 0, art::SymbolPicture(Symbol(), devicePixelRatioF()));
    if (hasFocus())
        PaintFocusMark(p, rect(), 0);
}

void TOptionImage::mousePressEvent(QMouseEvent* e)
{
    FLeftDown = e->button() == Qt::LeftButton;
    e->accept();
}

void TOptionImage::mouseReleaseEvent(QMouseEvent* e)
{
    const bool click = FLeftDown && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    FLeftDown = false;
    if (click)
        emit clicked();
    e->accept();
}

void TOptionImage::keyPressEvent(QKeyEvent* e)
{
    if (!IsPressKey(e->key()) || e->isAutoRepeat()) {
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
    emit clicked();
}

void TOptionImage::focusInEvent(QFocusEvent* e)
{
    update();
    QWidget::focusInEvent(e);
}

void TOptionImage::focusOutEvent(QFocusEvent* e)
{
    update();
    QWidget::focusOutEvent(e);
}

TClickArea::TClickArea(QWidget* parent, const QRect& geometry, const QString& hint) : QWidget(parent)
{
    setGeometry(geometry);
    if (!hint.isEmpty())
        setToolTip(hint);
    SetUpPictureControl(*this, hint);
}

void TClickArea::SetPicture(const QPixmap& picture)
{
    FPicture = picture;
    update();
}

void TClickArea::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!FPicture.isNull())
        p.drawPixmap(0, 0, FPicture);
    if (hasFocus())
        PaintFocusMark(p, rect(), 0);
}

void TClickArea::mousePressEvent(QMouseEvent* e)
{
    FLeftDown = e->button() == Qt::LeftButton;
    e->accept();
}

void TClickArea::mouseReleaseEvent(QMouseEvent* e)
{
    const bool click = FLeftDown && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    FLeftDown = false;
    if (click)
        emit clicked();
    e->accept();
}

void TClickArea::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        emit doubleClicked();
    e->accept();
}

void TClickArea::keyPressEvent(QKeyEvent* e)
{
    if (!IsPressKey(e->key()) || e->isAutoRepeat()) {
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
    emit clicked();
}

void TClickArea::focusInEvent(QFocusEvent* e)
{
    update();
    QWidget::focusInEvent(e);
}

void TClickArea::focusOutEvent(QFocusEvent* e)
{
    update();
    QWidget::focusOutEvent(e);
}

} // namespace zarlo
