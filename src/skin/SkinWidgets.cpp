/*
 * Paints the skin's small controls and answers the mouse on them. The setters of the background
 * and the stripes store a value and call update(), and paintEvent later draws from that stored
 * state. Dragging the background runs through press, move and release, which share FFollowing and
 * FGrabOffset. The one-line label puts its drawing, its shortened text and its tool tip behind the
 * same test, Cut(), so the three agree on whether the text fits.
 */
#include "skin/SkinWidgets.h"

#include "skin/RowHeight.h"
#include "skin/Skin.h"
#include "skin/WindowShape.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWindow>

#include <algorithm>

namespace zarlo {

QPalette skin::SkinPalette()
{
    QPalette pal(PageColour, PageColour);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // The three groups differ only in this colour, which goes to WindowText, Text and
        // ButtonText; the other roles are the same in each.
        const QColor text = group == QPalette::Disabled ? DimTextColour : TextColour;
        for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
            pal.setColor(group, role, PageColour);
        pal.setColor(group, QPalette::AlternateBase, LightRowColour);
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            pal.setColor(group, role, text);
        pal.setColor(group, QPalette::PlaceholderText, DimTextColour);
        pal.setColor(group, QPalette::BrightText, Qt::white);
        pal.setColor(group, QPalette::Highlight, CurrentRowColour);
        pal.setColor(group, QPalette::HighlightedText, Qt::white);
        pal.setColor(group, QPalette::Light, LightRowColour);
        pal.setColor(group, QPalette::Midlight, LightRowColour);
        pal.setColor(group, QPalette::Mid, PanelColour);
        pal.setColor(group, QPalette::Dark, CurrentRowColour);
        pal.setColor(group, QPalette::Shadow, Qt::black);
        pal.setColor(group, QPalette::Link, QColor(0, 0, 160));
        pal.setColor(group, QPalette::LinkVisited, QColor(80, 0, 120));
    }
    return pal;
}

TBackground::TBackground(QWidget* parent) : QWidget(parent) {}

void TBackground::SetPicture(const QPixmap& picture)
{
    FPicture = picture;
    update();
}

void TBackground::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // A translucent window shows what is painted outside its shape.
    if (const QWidget* w = window(); PaintsInsideMask(*w))
        p.setClipRegion(w->mask().translated(-mapTo(w, QPoint(0, 0))));
    p.drawPixmap(0, 0, FPicture);
}

void TBackground::mousePressEvent(QMouseEvent* e)
{
    e->accept();
    QWidget* w = window();
    // Once the window system accepts the move it carries the drag itself, so FFollowing stays
    // false and mouseMoveEvent leaves the window alone.
    if (QWindow* handle = w->windowHandle(); handle && handle->startSystemMove())
        return;
    FFollowing = true;
    // The pointer's distance from the window's corner stays fixed during the drag. A press at
    // (150, 120) on a window at (100, 100) stores (50, 20); a pointer at (170, 130) then puts the
    // window at (120, 110).
    FGrabOffset = e->globalPosition().toPoint() - w->pos();
}

void TBackground::mouseMoveEvent(QMouseEvent* e)
{
    if (FFollowing)
        window()->move(e->globalPosition().toPoint() - FGrabOffset);
    e->accept();
}

void TBackground::mouseReleaseEvent(QMouseEvent* e)
{
    FFollowing = false;
    e->accept();
}

TStripes::TStripes(QWidget* parent) : QWidget(parent) {}

void TStripes::SetFirstLight(bool firstLight)
{
    FFirstLight = firstLight;
    update();
}

void TStripes::SetHint(const QString& hint)
{
    if (hint == FHint)
        return;
    FHint = hint;
    setAccessibleDescription(hint);
    update();
}

QRect TStripes::HintRect() const
{
    // Written like a list row, on a light band near the middle (two bands
    // for a text that needs two lines), a row's width in from each side.
    int band = std::max(height() / BrowseRowHeight / 2 - 1, 0);
    // The same parity test as in paintEvent. Ten rows of height give band 10 / 2 - 1 = 4, which is
    // light when band 0 is light; otherwise the hint moves down to band 5.
    if ((band % 2 == 0) != FFirstLight)
        ++band;
    return QRect(BrowseRowHeight, band * BrowseRowHeight, std::max(width() - 2 * BrowseRowHeight, 0),
                 2 * BrowseRowHeight);
}

void TStripes::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    for (int k = 0, top = 0; top < height(); ++k, top += BrowseRowHeight)
        p.fillRect(0, top, width(), BrowseRowHeight,
                   (k % 2 == 0) == FFirstLight ? skin::LightRowColour : skin::PageColour);
    if (FHint.isEmpty())
        return;
    p.setPen(skin::TextColour);
    p.setFont(font());
    p.drawText(HintRect().adjusted(0, 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, FHint);
}

TLineLabel::TLineLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

bool TLineLabel::Cut() const { return sizeHint().width() > width(); }

QString TLineLabel::ShownText() const
{
    if (!Cut())
        return text();
    const QRect r = contentsRect();
    // A QLabel's indent is negative while unset, so it counts as 0 here and in paintEvent; both
    // must take off the same indent, or the ellipsis would not end at the label's edge.
    return fontMetrics().elidedText(text(), Qt::ElideRight, r.width() - std::max(indent(), 0));
}

bool TLineLabel::event(QEvent* e)
{
    // A tool tip set on the label goes before the automatic one, which appears only while
    // toolTip() is empty.
    if (e->type() != QEvent::ToolTip || !toolTip().isEmpty())
        return QLabel::event(e);
    const auto* help = static_cast<QHelpEvent*>(e);
    if (Cut())
        QToolTip::showText(help->globalPos(), text(), this, rect());
    else
        QToolTip::hideText();
    return true;
}

void TLineLabel::paintEvent(QPaintEvent* e)
{
    if (!Cut()) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    // A shortened text starts at the left whatever the label's horizontal alignment; only the
    // vertical part of the alignment is kept.
    p.drawText(contentsRect().adjusted(std::max(indent(), 0), 0, 0, 0),
               (alignment() & Qt::AlignVertical_Mask) | Qt::AlignLeft | Qt::TextSingleLine, ShownText());
}

TFolderPanel::TFolderPanel(QWidget* parent) : QLabel(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, skin::PanelColour);
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setIndent(3);
    // Folder names come from library files: shown as written, never as markup.
    setTextFormat(Qt::PlainText);
}

void TFolderPanel::mouseDoubleClickEvent(QMouseEvent* e)
{
    e->accept();
    // Calling an empty std::function throws, so a panel without a handler just takes the event.
    if (e->button() == Qt::LeftButton && OnDoubleClick)
        OnDoubleClick();
}

} // namespace zarlo
