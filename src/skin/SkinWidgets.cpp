#include "skin/SkinWidgets.h"

#include "library/ui/BrowsePlacement.h"
#include "skin/Skin.h"
#include "skin/WindowShape.h"
#include "library/LibraryFile.h"
#include "library/FolderView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace zarlo {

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
    if (QWindow* handle = w->windowHandle(); handle && handle->startSystemMove())
        return;
    FFollowing = true;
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

void TStripes::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    for (int k = 0, top = 0; top < height(); ++k, top += BrowseRowHeight)
        p.fillRect(0, top, width(), BrowseRowHeight,
                   (k % 2 == 0) == FFirstLight ? skin::LightRowColour : skin::PageColour);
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
    if (e->button() == Qt::LeftButton && OnDoubleClick)
        OnDoubleClick();
}

} // namespace zarlo
