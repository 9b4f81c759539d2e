#include "skin/ImageButton.h"

#include <QMouseEvent>
#include <QPainter>

namespace zarlo {

TImageButton::TImageButton(QWidget* parent, art::TPicture picture, const QString& hint) :
    QWidget(parent),
    FPicture(picture)
{
    setFixedSize(20, 20);
    if (!hint.isEmpty())
        setToolTip(hint);
}

void TImageButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, art::ButtonPicture(FPicture, FPressed, devicePixelRatioF()));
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

TOptionImage::TOptionImage(QWidget* parent, TOptionLook look, bool checked) :
    QWidget(parent),
    FLook(look),
    FChecked(checked)
{
    setFixedSize(16, 16);
}

void TOptionImage::SetChecked(bool checked)
{
    FChecked = checked;
    update();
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
    p.drawPixmap(0, 0, art::SymbolPicture(Symbol(), devicePixelRatioF()));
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

TClickArea::TClickArea(QWidget* parent, const QRect& geometry, const QString& hint) : QWidget(parent)
{
    setGeometry(geometry);
    if (!hint.isEmpty())
        setToolTip(hint);
}

void TClickArea::SetPicture(const QPixmap& picture)
{
    FPicture = picture;
    update();
}

void TClickArea::paintEvent(QPaintEvent*)
{
    if (FPicture.isNull())
        return;
    QPainter p(this);
    p.drawPixmap(0, 0, FPicture);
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

} // namespace zarlo
