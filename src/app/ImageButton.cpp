/*
 * Draws the small picture controls and turns mouse presses into clicks. In each control a press
 * notes whether the left button went down, and the release emits clicked() only if it did and the
 * pointer is still inside. A click changes no option state here: the owner does that through
 * SetTag, which repaints.
 */
#include "app/ImageButton.h"

#include "artwork/Artwork.h"

#include <QMouseEvent>
#include <QPainter>

namespace zarlo {

TImageButton::TImageButton(QWidget* parent, int tag, const QString& hint) : QWidget(parent), FTag(tag)
{
    setFixedSize(20, 20);
    if (!hint.isEmpty())
        setToolTip(hint);
}

void TImageButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, art::LoadPic(ShownPicture(), devicePixelRatioF()));
}

void TImageButton::mousePressEvent(QMouseEvent* e)
{
    // Any mouse button shows the pressed look; only the left one clicks.
    FPressed = true;
    // The old value is kept, so pressing another button while the left one is held does not lose
    // the click.
    FLeftDown = FLeftDown || e->button() == Qt::LeftButton;
    update();
    e->accept();
}

void TImageButton::mouseReleaseEvent(QMouseEvent* e)
{
    // Qt sends the release to the widget that got the press, even with the pointer outside, so
    // dragging off cancels the click.
    const bool click = FLeftDown && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    if (e->button() == Qt::LeftButton)
        FLeftDown = false;
    if (click)
        emit clicked();
    FPressed = false;
    update();
    e->accept();
}

TOptionImage::TOptionImage(QWidget* parent, int state) : QWidget(parent), FTag(state) { setFixedSize(16, 16); }

void TOptionImage::SetTag(int state)
{
    FTag = state;
    update();
}

void TOptionImage::paintEvent(QPaintEvent*)
{
    // A state without a picture draws nothing.
    if (FTag < 0 || FTag >= art::FilesPicCount)
        return;
    QPainter p(this);
    p.drawPixmap(0, 0, art::FilesPic(FTag, devicePixelRatioF()));
}

void TOptionImage::mousePressEvent(QMouseEvent* e)
{
    // Unlike in TImageButton, pressing another button while the left one is held cancels the
    // click.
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

// Replaces Qt's default, which would treat the second press as an ordinary one. FLeftDown stays
// false, so a double click emits clicked() once, then doubleClicked(), and its last release emits
// nothing.
void TClickArea::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        emit doubleClicked();
    e->accept();
}

} // namespace zarlo
