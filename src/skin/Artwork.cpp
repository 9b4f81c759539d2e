// The window's pictures, drawn with QPainter in logical pixels. Each picture
// is rendered into an image of the requested device pixel ratio, so the
// same drawing code gives 1x and 2x (or 1.5x) pictures without scaling a
// bitmap.
#include "skin/Artwork.h"
#include "skin/Skin.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>

#include <cmath>
#include <functional>
#include <numbers>

namespace zarlo::art {
namespace {

// ---- Palette --------------------------------------------------------------

const QColor kWindow = skin::PageColour; // window and page background
const QColor kWindowLight = skin::LightRowColour;
const QColor kWindowDark = skin::CurrentRowColour;
const QColor kPanel = skin::PanelColour;
const QColor kEdge(30, 40, 30);     // outline of the device
const QColor kInk(22, 30, 22);      // symbols
const QColor kPaper(246, 246, 236); // pages
const QColor kAmber(236, 192, 78);  // folders
const QColor kAmberDark(128, 88, 20);
const QColor kLcd(182, 198, 160); // title strip
const QColor kLcdDark(150, 168, 128);
const QColor kTickGreen(24, 104, 36);
const QColor kCrossRed(168, 34, 24);

using DrawFn = std::function<void(QPainter&)>;

bool DprIsValid(qreal dpr) { return std::isfinite(dpr) && dpr > 0 && dpr <= MaxDpr; }

// Renders a drawing of w x h logical pixels at the given ratio onto a
// transparent ground. QPainter honours the image's device pixel ratio, so the
// drawing code works in logical coordinates.
QPixmap Render(int w, int h, qreal dpr, const DrawFn& draw)
{
    if (!DprIsValid(dpr))
        return {};
    QImage img(qRound(w * dpr), qRound(h * dpr), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        draw(p);
    }
    QPixmap pm = QPixmap::fromImage(img);
    pm.setDevicePixelRatio(dpr);
    return pm;
}

QPen InkPen(qreal width, const QColor& c = kInk) { return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

QPolygonF Poly(std::initializer_list<QPointF> pts) { return QPolygonF(QList<QPointF>(pts)); }

void FillPoly(QPainter& p, const QPolygonF& poly, const QColor& c = kInk)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(poly);
}

// ---- Shared symbol parts --------------------------------------------------

// A sheet of paper with a folded top-right corner inside `r`.
void DrawPage(QPainter& p, const QRectF& r)
{
    const qreal fold = std::min(r.width(), r.height()) * 0.32;
    QPainterPath page;
    page.moveTo(r.left(), r.top());
    page.lineTo(r.right() - fold, r.top());
    page.lineTo(r.right(), r.top() + fold);
    page.lineTo(r.right(), r.bottom());
    page.lineTo(r.left(), r.bottom());
    page.closeSubpath();
    p.setPen(InkPen(1.0));
    p.setBrush(kPaper);
    p.drawPath(page);
    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    p.setBrush(QColor(206, 206, 192));
    p.drawPath(corner);
}

// A few text lines on a page drawn by DrawPage.
void DrawPageLines(QPainter& p, const QRectF& r, int lines)
{
    p.setPen(QPen(QColor(120, 128, 120), 1.0, Qt::SolidLine, Qt::FlatCap));
    const qreal x0 = r.left() + 2.0, x1 = r.right() - 2.0;
    for (int i = 0; i < lines; ++i) {
        const qreal y = r.top() + r.height() * 0.42 + i * 2.5;
        p.drawLine(QPointF(x0, y), QPointF(i == lines - 1 ? (x0 + x1) / 2 : x1, y));
    }
}

// A folder in `r`: a tab on the top left and the body below it.
void DrawFolder(QPainter& p, const QRectF& r)
{
    const qreal tabH = r.height() * 0.2;
    QPainterPath back;
    back.moveTo(r.left(), r.top() + tabH);
    back.lineTo(r.left(), r.top() + 1);
    back.quadTo(r.left(), r.top(), r.left() + 1, r.top());
    back.lineTo(r.left() + r.width() * 0.38, r.top());
    back.lineTo(r.left() + r.width() * 0.48, r.top() + tabH);
    back.lineTo(r.right(), r.top() + tabH);
    back.lineTo(r.right(), r.bottom());
    back.lineTo(r.left(), r.bottom());
    back.closeSubpath();
    p.setPen(InkPen(1.0, kAmberDark.darker(140)));
    p.setBrush(kAmber.darker(112));
    p.drawPath(back);
    // front flap, slightly lower, in a lighter tone
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, kAmber.lighter(118));
    g.setColorAt(1, kAmber);
    p.setBrush(g);
    p.drawRect(QRectF(r.left(), r.top() + tabH * 2.0, r.width(), r.height() - tabH * 2.0));
}

// A loudspeaker filling `r` (magnet on the left, cone opening right). With
// a halo, a paper-coloured rim first separates it from what lies beneath.
void DrawSpeaker(QPainter& p, const QRectF& r, bool halo = false)
{
    auto pt = [&](qreal fx, qreal fy) { return QPointF(r.left() + fx * r.width(), r.top() + fy * r.height()); };
    const QPolygonF shape = Poly({pt(0, 0.3), pt(0.34, 0.3), pt(1, 0), pt(1, 1), pt(0.34, 0.7), pt(0, 0.7)});
    if (halo) {
        p.setPen(QPen(kPaper, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(kPaper);
        p.drawPolygon(shape);
    }
    FillPoly(p, shape);
}

// Sound waves: arcs opening right around `centre`, the end of a cone.
void DrawWaves(QPainter& p, const QPointF& centre, int count, qreal step)
{
    p.setPen(InkPen(1.2));
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= count; ++i) {
        const qreal rr = step * i;
        p.drawArc(QRectF(centre.x() - rr, centre.y() - rr, 2 * rr, 2 * rr), -45 * 16, 90 * 16);
    }
}

// A question mark in the box `r` (stroked, so it needs no font).
void DrawQuestion(QPainter& p, const QRectF& r, qreal width, const QColor& c = kInk)
{
    const qreal cx = r.center().x();
    const qreal rad = r.width() * 0.3;
    const QPointF top(cx, r.top() + width / 2 + rad);
    QPainterPath path;
    path.arcMoveTo(QRectF(top.x() - rad, top.y() - rad, 2 * rad, 2 * rad), 170);
    path.arcTo(QRectF(top.x() - rad, top.y() - rad, 2 * rad, 2 * rad), 170, -220);
    path.quadTo(QPointF(cx, top.y() + rad * 1.1), QPointF(cx, r.top() + r.height() * 0.68));
    p.setPen(InkPen(width, c));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    const qreal d = width * 1.15;
    p.drawEllipse(QPointF(cx, r.bottom() - d / 2), d / 2, d / 2);
}

// A plus sign with a paper halo so it reads on top of a page or folder.
void DrawBadgePlus(QPainter& p, const QPointF& c, qreal arm)
{
    p.setPen(InkPen(4.2, kPaper));
    p.drawLine(QPointF(c.x() - arm, c.y()), QPointF(c.x() + arm, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - arm), QPointF(c.x(), c.y() + arm));
    p.setPen(InkPen(2.0, kTickGreen));
    p.drawLine(QPointF(c.x() - arm, c.y()), QPointF(c.x() + arm, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - arm), QPointF(c.x(), c.y() + arm));
}

void DrawCross(QPainter& p, const QPointF& c, qreal arm, qreal width, const QColor& color)
{
    p.setPen(InkPen(width, color));
    p.drawLine(QPointF(c.x() - arm, c.y() - arm), QPointF(c.x() + arm, c.y() + arm));
    p.drawLine(QPointF(c.x() + arm, c.y() - arm), QPointF(c.x() - arm, c.y() + arm));
}

void DrawTick(QPainter& p, const QRectF& r, qreal width, const QColor& color)
{
    auto pt = [&](qreal fx, qreal fy) { return QPointF(r.left() + fx * r.width(), r.top() + fy * r.height()); };
    p.setPen(InkPen(width, color));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(Poly({pt(0, 0.55), pt(0.36, 0.92), pt(1, 0.05)}));
}

// ---- Image buttons --------------------------------------------------------

// The 20 x 20 button face: raised in its normal look, pressed in and
// lighter in its pressed look.
void DrawButtonFace(QPainter& p, bool pressed)
{
    const QRectF face(0.5, 0.5, 19, 19);
    QLinearGradient g(0, 0, 0, 20);
    if (pressed) {
        g.setColorAt(0, QColor(196, 212, 190));
        g.setColorAt(1, QColor(214, 228, 208));
    } else {
        g.setColorAt(0, QColor(162, 182, 160));
        g.setColorAt(1, QColor(118, 142, 118));
    }
    p.setPen(QPen(QColor(48, 62, 48), 1.0));
    p.setBrush(g);
    p.drawRoundedRect(face, 3, 3);
    // bevel: light top-left edge when raised, dark when pressed in
    const QColor hi = pressed ? QColor(110, 128, 108) : QColor(222, 234, 220);
    const QColor lo = pressed ? QColor(236, 244, 232) : QColor(82, 104, 82);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(hi, 1.0, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(2.5, 1.5), QPointF(17.5, 1.5));
    p.drawLine(QPointF(1.5, 2.5), QPointF(1.5, 17.5));
    p.setPen(QPen(lo, 1.0, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(2.5, 18.5), QPointF(17.5, 18.5));
    p.drawLine(QPointF(18.5, 2.5), QPointF(18.5, 17.5));
}

void DrawSymbol(QPainter& p, TPicture symbol)
{
    switch (symbol) {
    case TPicture::Back: // back: bar on the left, triangle pointing left against it
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawRect(QRectF(4, 5, 2, 10));
        FillPoly(p, Poly({{15, 5}, {15, 15}, {7, 10}}));
        break;
    case TPicture::Forward: // forward: the mirror image
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawRect(QRectF(14, 5, 2, 10));
        FillPoly(p, Poly({{5, 5}, {5, 15}, {13, 10}}));
        break;
    case TPicture::NewLibrary: // blank page
        DrawPage(p, QRectF(5.5, 3.5, 9, 13));
        break;
    case TPicture::ChooseFile: // folder
        DrawFolder(p, QRectF(3.5, 4.5, 13, 11));
        break;
    case TPicture::SaveLibrary: { // floppy disk
        QPainterPath body;
        body.moveTo(3.5, 3.5);
        body.lineTo(14, 3.5);
        body.lineTo(16.5, 6);
        body.lineTo(16.5, 16.5);
        body.lineTo(3.5, 16.5);
        body.closeSubpath();
        p.setPen(InkPen(1.0));
        p.setBrush(QColor(44, 62, 90));
        p.drawPath(body);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(196, 200, 206)); // metal shutter
        p.drawRect(QRectF(6.5, 3.5, 6, 4.5));
        p.setBrush(QColor(44, 62, 90));
        p.drawRect(QRectF(10, 4.3, 1.6, 3));
        p.setBrush(kPaper); // label
        p.drawRect(QRectF(5.5, 10, 9, 5.5));
        p.setPen(QPen(QColor(150, 150, 140), 0.8));
        p.drawLine(QPointF(6.5, 12), QPointF(13.5, 12));
        p.drawLine(QPointF(6.5, 13.8), QPointF(13.5, 13.8));
        break;
    }
    case TPicture::Plus: // plus
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawRect(QRectF(4, 8.5, 12, 3));
        p.drawRect(QRectF(8.5, 4, 3, 12));
        break;
    case TPicture::DeleteItem: // minus
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawRect(QRectF(4, 8.5, 12, 3));
        break;
    case TPicture::FolderUp: // triangle up
        FillPoly(p, Poly({{10, 5}, {16, 14}, {4, 14}}));
        break;
    case TPicture::TriangleDown: // triangle down
        FillPoly(p, Poly({{4, 6}, {16, 6}, {10, 15}}));
        break;
    case TPicture::MoveUp: // arrow up
        FillPoly(p, Poly({{10, 3.5}, {16, 10}, {12, 10}, {12, 16.5}, {8, 16.5}, {8, 10}, {4, 10}}));
        break;
    case TPicture::MoveDown: // arrow down
        FillPoly(p, Poly({{10, 16.5}, {16, 10}, {12, 10}, {12, 3.5}, {8, 3.5}, {8, 10}, {4, 10}}));
        break;
    case TPicture::Configure: { // tool: an open-ended wrench, handle to the lower left
        QPainterPath head;
        const QPointF hc(12.8, 7.2);
        head.addEllipse(hc, 4.2, 4.2);
        QPainterPath jaw;
        jaw.addRect(QRectF(-1.4, -6, 2.8, 6)); // opening, pointing up-right
        QTransform t;
        t.translate(hc.x(), hc.y());
        t.rotate(45);
        head = head.subtracted(t.map(jaw));
        QPainterPath handle;
        QPainterPathStroker stroker;
        stroker.setWidth(3.2);
        stroker.setCapStyle(Qt::RoundCap);
        QPainterPath line;
        line.moveTo(4.3, 15.7);
        line.lineTo(hc);
        handle = stroker.createStroke(line);
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawPath(head.united(handle).subtracted(t.map(jaw)));
        break;
    }
    case TPicture::About: // exclamation mark
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        FillPoly(p, Poly({{8.2, 3.5}, {11.8, 3.5}, {11, 12.5}, {9, 12.5}}));
        p.drawEllipse(QPointF(10, 15.2), 1.7, 1.7);
        break;
    case TPicture::Magnifier: // magnifier
        p.setPen(InkPen(3.0));
        p.drawLine(QPointF(11.8, 11.8), QPointF(16, 16));
        p.setPen(InkPen(1.8));
        p.setBrush(QColor(220, 236, 240));
        p.drawEllipse(QPointF(8.5, 8.5), 4.6, 4.6);
        break;
    case TPicture::OpenBook: { // open book
        QPainterPath left, right;
        left.moveTo(10, 6.5);
        left.quadTo(7, 4.3, 3, 5);
        left.lineTo(3, 15);
        left.quadTo(7, 14.3, 10, 16);
        left.closeSubpath();
        right = QTransform(-1, 0, 0, 1, 20, 0).map(left);
        p.setPen(InkPen(1.0));
        p.setBrush(kPaper);
        p.drawPath(left);
        p.drawPath(right);
        p.setPen(QPen(QColor(120, 128, 120), 0.9));
        for (int i = 0; i < 3; ++i) {
            const qreal y = 8 + i * 2.2;
            p.drawLine(QPointF(4.8, y - 0.3), QPointF(8.4, y + 0.3));
            p.drawLine(QPointF(11.6, y + 0.3), QPointF(15.2, y - 0.3));
        }
        break;
    }
    case TPicture::Ok: // tick (OK)
        DrawTick(p, QRectF(4.5, 5, 11, 10), 2.6, kTickGreen);
        break;
    case TPicture::Cancel: // cross (cancel)
        DrawCross(p, QPointF(10, 10), 4.8, 2.6, kCrossRed);
        break;
    case TPicture::SaveList: // loudspeaker with a page (playlist)
        DrawPage(p, QRectF(7.5, 2.5, 9, 13));
        DrawPageLines(p, QRectF(7.5, 2.5, 9, 13), 3);
        DrawSpeaker(p, QRectF(3, 8, 7, 9), true);
        break;
    case TPicture::PlayFiles: // loudspeaker
        DrawSpeaker(p, QRectF(3, 5, 7.5, 10));
        DrawWaves(p, QPointF(10.2, 10), 2, 2.6);
        break;
    case TPicture::EditItem: // two bars
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawRoundedRect(QRectF(4, 5, 12, 3), 1, 1);
        p.drawRoundedRect(QRectF(4, 12, 12, 3), 1, 1);
        break;
    case TPicture::AddFiles: // page with plus
        DrawPage(p, QRectF(4.5, 2.5, 9, 13));
        DrawBadgePlus(p, QPointF(13.5, 13.5), 3.2);
        break;
    case TPicture::AddFolder: // folder with plus
        DrawFolder(p, QRectF(2.5, 3.5, 13, 11));
        DrawBadgePlus(p, QPointF(13.5, 13.5), 3.2);
        break;
    case TPicture::MoveSelected: { // folder with arrow
        DrawFolder(p, QRectF(2.5, 3.5, 12, 10));
        const QPolygonF arrow = Poly({{9, 13}, {13, 13}, {13, 10.5}, {17.5, 14.5}, {13, 18.5}, {13, 16}, {9, 16}});
        p.setPen(QPen(kPaper, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(kPaper);
        p.drawPolygon(arrow);
        FillPoly(p, arrow);
        break;
    }
    case TPicture::Play: // play
        FillPoly(p, Poly({{6.5, 4.5}, {6.5, 15.5}, {15.5, 10}}));
        break;
    case TPicture::PauseOrResume: // pause
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawRect(QRectF(5, 5, 3, 10));
        p.drawRect(QRectF(12, 5, 3, 10));
        break;
    case TPicture::Stop: // stop
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawRect(QRectF(5, 5, 10, 10));
        break;
    case TPicture::Levels: // loudspeaker with level bars
        DrawSpeaker(p, QRectF(2.5, 5, 7, 10));
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        for (int i = 0; i < 3; ++i) {
            const qreal h = 3 + i * 2.5;
            p.drawRect(QRectF(11 + i * 2.2, 15 - h, 1.5, h));
        }
        break;
    case TPicture::PlayRandom: // loudspeaker with a mark (random play)
        DrawSpeaker(p, QRectF(2.5, 5, 7, 10));
        DrawQuestion(p, QRectF(11, 4, 6, 12), 1.6);
        break;
    case TPicture::NextSong: // double triangle (next)
        FillPoly(p, Poly({{3.5, 5}, {3.5, 15}, {10, 10}}));
        FillPoly(p, Poly({{10, 5}, {10, 15}, {16.5, 10}}));
        break;
    case TPicture::ToggleQueue: // letter Q
        p.setPen(InkPen(2.0));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(4.5, 3.8, 10.5, 11.5));
        p.drawLine(QPointF(11.2, 12.2), QPointF(15.5, 16.5));
        break;
    case TPicture::ClearSelection: // page with cross
        DrawPage(p, QRectF(4.5, 2.5, 9, 13));
        DrawCross(p, QPointF(13.5, 13.5), 2.8, 4.2, kPaper);
        DrawCross(p, QPointF(13.5, 13.5), 2.8, 2.0, kCrossRed);
        break;
    }
}

// ---- Symbols (list icons, option images) ----------------------------------------------------

void DrawSymbolPicture(QPainter& p, TSymbol symbol)
{
    switch (symbol) {
    case TSymbol::Folder: // folder
        DrawFolder(p, QRectF(1.5, 2.5, 13, 11));
        break;
    case TSymbol::Song: // song: a page with a loudspeaker
        DrawPage(p, QRectF(1.5, 0.5, 13, 15));
        DrawSpeaker(p, QRectF(3.5, 5, 5, 7));
        DrawWaves(p, QPointF(8.5, 8.5), 2, 2.3);
        break;
    case TSymbol::Selected: // selection tick
        DrawTick(p, QRectF(2.5, 3, 11, 10), 2.4, QColor(0, 0, 0));
        break;
    case TSymbol::Ticked:   // ticked box
    case TSymbol::Unticked: // empty box
        p.setPen(QPen(QColor(40, 52, 40), 1.0));
        p.setBrush(QColor(252, 252, 248));
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
        p.setPen(QPen(QColor(170, 176, 170), 1.0));
        p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 3.5));
        p.drawLine(QPointF(3.5, 3.5), QPointF(3.5, 12.5));
        if (symbol == TSymbol::Ticked)
            DrawTick(p, QRectF(4.5, 5, 7, 6.5), 1.9, QColor(0, 0, 0));
        break;
    case TSymbol::Chosen:    // filled circle
    case TSymbol::NotChosen: // empty circle
        p.setPen(QPen(QColor(40, 52, 40), 1.0));
        p.setBrush(QColor(252, 252, 248));
        p.drawEllipse(QPointF(8, 8), 5.5, 5.5);
        if (symbol == TSymbol::Chosen) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0));
            p.drawEllipse(QPointF(8, 8), 2.6, 2.6);
        }
        break;
    }
}

// ---- The device frame -----------------------------------------------------

// Outline of the device: a rounded body with a grip on each side. Shared by
// the skin (filled without antialiasing) and the background.
QPainterPath DeviceOutline()
{
    QPainterPath body;
    body.addRoundedRect(QRectF(24, 50, 498, 284), 22, 22);
    QPainterPath grips;
    grips.addRoundedRect(QRectF(16, 142, 12, 100), 5, 5);
    grips.addRoundedRect(QRectF(518, 142, 12, 100), 5, 5);
    return body.united(grips).simplified();
}

const QRectF kScreen(50, 62, 446, 243); // sunk area around strip and pages
const QRectF kStrip(54, 67, 438, 19);   // title strip, rows 67..85

void DrawMark(QPainter& p, const QRect& r, int kind)
{
    const QRectF f = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(f.topLeft(), f.bottomLeft());
    g.setColorAt(0, QColor(160, 178, 142));
    g.setColorAt(1, QColor(124, 142, 110));
    p.setPen(QPen(QColor(52, 66, 48), 1.0));
    p.setBrush(g);
    p.drawRoundedRect(f, 2, 2);
    const QPointF c = f.center();
    switch (kind) {
    case 0: DrawQuestion(p, QRectF(c.x() - 3, f.top() + 2, 6, 9), 1.5); break;
    case 1:
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawRect(QRectF(c.x() - 3.5, f.bottom() - 4.2, 7, 2));
        break;
    default: DrawCross(p, c, 2.8, 1.6, kInk); break;
    }
}

void DrawScrew(QPainter& p, const QPointF& c)
{
    QRadialGradient g(c - QPointF(1, 1), 4);
    g.setColorAt(0, QColor(190, 204, 188));
    g.setColorAt(1, QColor(92, 112, 92));
    p.setPen(QPen(QColor(50, 64, 50), 0.8));
    p.setBrush(g);
    p.drawEllipse(c, 3.2, 3.2);
    p.setPen(QPen(QColor(44, 56, 44), 1.0));
    p.drawLine(c + QPointF(-1.8, 1.8), c + QPointF(1.8, -1.8));
}

void DrawDevice(QPainter& p)
{
    p.fillRect(QRectF(0, 0, WindowWidth, WindowHeight), kEdge);
    const QPainterPath outline = DeviceOutline();

    // body: the window colour, lit a little from above
    QLinearGradient body(0, 50, 0, 334);
    body.setColorAt(0, kWindow.lighter(112));
    body.setColorAt(0.25, kWindow);
    body.setColorAt(1, kWindow.darker(118));
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawPath(outline);

    // grips: ribbed
    for (const qreal gx : {16.0, 518.0}) {
        QRectF gr(gx, 142, 12, 100);
        p.setBrush(kPanel);
        p.drawRoundedRect(gr, 5, 5);
        p.setPen(QPen(kWindowDark.darker(130), 1.0));
        for (qreal y = 152.5; y < 234; y += 6)
            p.drawLine(QPointF(gx + 2.5, y), QPointF(gx + 9.5, y));
        p.setPen(QPen(kWindowLight, 1.0));
        for (qreal y = 153.5; y < 235; y += 6)
            p.drawLine(QPointF(gx + 2.5, y), QPointF(gx + 9.5, y));
        p.setPen(Qt::NoPen);
    }

    // bevel: light upper-left rim, dark lower-right rim, dark outer line
    QLinearGradient rim(24, 50, 522, 334);
    rim.setColorAt(0, QColor(214, 228, 212));
    rim.setColorAt(0.5, QColor(140, 162, 140));
    rim.setColorAt(1, QColor(54, 70, 54));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(rim), 3.0));
    p.drawPath(QTransform().translate(0, 0).map(outline));
    p.setPen(QPen(kEdge, 1.2));
    p.drawPath(outline);

    // sunk screen: dark upper-left edge, light lower-right edge
    p.setPen(Qt::NoPen);
    p.setBrush(kWindow.darker(108));
    p.drawRoundedRect(kScreen, 8, 8);
    QLinearGradient sunk(kScreen.topLeft(), kScreen.bottomRight());
    sunk.setColorAt(0, QColor(46, 60, 46));
    sunk.setColorAt(1, QColor(196, 212, 194));
    p.setPen(QPen(QBrush(sunk), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(kScreen.adjusted(0.75, 0.75, -0.75, -0.75), 8, 8);

    // title strip: a pale display band
    QLinearGradient lcd(kStrip.topLeft(), kStrip.bottomLeft());
    lcd.setColorAt(0, kLcd.lighter(106));
    lcd.setColorAt(1, kLcdDark);
    p.setPen(QPen(QColor(60, 76, 56), 1.0));
    p.setBrush(lcd);
    p.drawRoundedRect(kStrip.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);

    // page area in exactly the window colour, with a thin sunk edge
    p.setPen(Qt::NoPen);
    p.setBrush(kWindow);
    p.drawRect(QRectF(PageRect).adjusted(-1, -1, 1, 1));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(62, 78, 62), 1.0));
    p.drawLine(QPointF(56.5, 86.5), QPointF(489.5, 86.5));
    p.drawLine(QPointF(56.5, 86.5), QPointF(56.5, 299.5));
    p.setPen(QPen(QColor(178, 196, 176), 1.0));
    p.drawLine(QPointF(56.5, 299.5), QPointF(489.5, 299.5));
    p.drawLine(QPointF(489.5, 86.5), QPointF(489.5, 299.5));
    p.fillRect(QRectF(PageRect), kWindow);

    DrawMark(p, HelpMarkRect, 0);
    DrawMark(p, MinimiseMarkRect, 1);
    DrawMark(p, CloseMarkRect, 2);

    // screws in the side margins
    for (const QPointF& c : {QPointF(37, 76), QPointF(509, 76), QPointF(37, 292), QPointF(509, 292)})
        DrawScrew(p, c);

    // engraved name on the lower rim
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(12);
    f.setBold(true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    p.setFont(f);
    p.setPen(QColor(176, 196, 174));
    p.drawText(QPointF(65, 325), QStringLiteral("ZARLO"));
    p.setPen(QColor(60, 78, 60));
    p.drawText(QPointF(64, 324), QStringLiteral("ZARLO"));

    // speaker grille on the lower right
    for (int i = 0; i < 12; ++i) {
        const qreal x = 400.5 + i * 7;
        p.setPen(QPen(QColor(56, 72, 56), 2.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x, 313), QPointF(x, 323));
        p.setPen(QPen(QColor(160, 180, 158), 1.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x + 1.5, 314), QPointF(x + 1.5, 324));
    }
}

// ---- Banners --------------------------------------------------------------

void DrawBannerFrame(QPainter& p)
{
    QLinearGradient g(0, 0, 0, 183);
    g.setColorAt(0, QColor(54, 72, 54));
    g.setColorAt(1, QColor(22, 32, 22));
    p.fillRect(QRectF(0, 0, 128, 183), g);
    p.setPen(QPen(QColor(150, 172, 148), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, 127, 182));
}

// An eighth note: head at `head`, stem up.
void DrawNoteHead(QPainter& p, const QPointF& head, qreal size, const QColor& c)
{
    p.save();
    p.translate(head);
    p.rotate(-22);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(0, 0), size * 0.62, size * 0.42);
    p.restore();
}

void DrawBannerName(QPainter& p)
{
    DrawBannerFrame(p);
    // a record, seen from above
    const QPointF c(64, 66);
    QRadialGradient disc(c, 44);
    disc.setColorAt(0, QColor(40, 50, 40));
    disc.setColorAt(1, QColor(8, 12, 8));
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(c, 44, 44);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 8; ++i) {
        p.setPen(QPen(QColor(70, 88, 70, 150), 0.8));
        p.drawEllipse(c, 20.0 + i * 3.0, 20.0 + i * 3.0);
    }
    p.setPen(QPen(QColor(210, 226, 200, 90), 3.0, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(c.x() - 36, c.y() - 36, 72, 72), 110 * 16, 50 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kLcd);
    p.drawEllipse(c, 14, 14);
    p.setBrush(QColor(22, 32, 22));
    p.drawEllipse(c, 2.2, 2.2);

    // the name
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(34);
    f.setBold(true);
    QPainterPath text;
    text.addText(0, 0, f, QStringLiteral("Zarlo"));
    const QRectF tb = text.boundingRect();
    text.translate(64 - tb.center().x(), 146 - tb.bottom());
    p.setBrush(QColor(8, 12, 8));
    p.drawPath(text.translated(1.5, 1.5));
    QLinearGradient tg(0, 146 - tb.height(), 0, 146);
    tg.setColorAt(0, QColor(226, 238, 210));
    tg.setColorAt(1, kLcd.darker(105));
    p.setBrush(tg);
    p.drawPath(text);

    QFont s(QStringLiteral("DejaVu Sans"));
    s.setStyleHint(QFont::SansSerif);
    s.setPixelSize(9);
    s.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    p.setFont(s);
    p.setPen(QColor(160, 180, 150));
    p.drawText(QRectF(0, 152, 128, 14), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("MP3 CATALOGUE"));
    p.setPen(QPen(QColor(120, 142, 118), 1.0));
    p.drawLine(QPointF(24, 170.5), QPointF(104, 170.5));
}

void DrawBannerMusic(QPainter& p)
{
    DrawBannerFrame(p);
    const QColor ink(222, 234, 206);
    // a staff
    p.setPen(QPen(QColor(150, 172, 140), 1.0));
    for (int i = 0; i < 5; ++i) {
        const qreal y = 62.5 + i * 8;
        p.drawLine(QPointF(8, y), QPointF(120, y));
    }
    // beamed eighth notes climbing the staff
    struct Note {
        qreal x, y;
    };
    const Note notes[] = {{22, 94.5}, {40, 86.5}, {62, 78.5}, {80, 70.5}, {100, 62.5}};
    const qreal stem = 28;
    for (const Note& n : notes)
        DrawNoteHead(p, QPointF(n.x, n.y), 9, ink);
    p.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::FlatCap));
    for (const Note& n : notes)
        p.drawLine(QPointF(n.x + 5.0, n.y - 1), QPointF(n.x + 5.0, n.y - stem));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // beams: first pair and the last three
    auto beam = [&](const Note& a, const Note& b, qreal dy) {
        FillPoly(p,
                 Poly({{a.x + 4.3, a.y - stem + dy},
                       {b.x + 5.7, b.y - stem + dy},
                       {b.x + 5.7, b.y - stem + dy + 3.5},
                       {a.x + 4.3, a.y - stem + dy + 3.5}}),
                 ink);
    };
    beam(notes[0], notes[1], 0);
    beam(notes[2], notes[4], 0);
    beam(notes[2], notes[4], 6);

    // a sound wave below
    QPainterPath wave;
    wave.moveTo(8, 140);
    for (int x = 8; x <= 120; ++x) {
        const qreal t = (x - 8) / 112.0;
        const qreal env = std::sin(t * std::numbers::pi);
        wave.lineTo(x, 140 + env * 16 * std::sin(t * 6 * 2 * std::numbers::pi) * std::cos(t * 3.1));
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(182, 206, 160), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(wave);
    p.setPen(QPen(QColor(90, 112, 88), 1.0));
    p.drawLine(QPointF(8, 140.5), QPointF(120, 140.5));
}

// ---- Player panel ---------------------------------------------------------

void DrawPlayerPanel(QPainter& p)
{
    QLinearGradient g(0, 0, 0, 35);
    g.setColorAt(0, kWindowLight);
    g.setColorAt(1, kPanel);
    p.setPen(QPen(QColor(56, 72, 56), 1.0));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0.5, 0.5, 383, 34), 4, 4);
    p.setPen(QPen(QColor(196, 212, 194), 1.0));
    p.drawLine(QPointF(4, 1.5), QPointF(380, 1.5));
    // sunk slot behind the two level gauges
    p.setPen(QPen(QColor(40, 52, 40), 1.0));
    p.setBrush(QColor(36, 48, 36));
    p.drawRoundedRect(QRectF(116.5, 0.5, 142, 8), 2, 2);
    p.setPen(QPen(QColor(190, 206, 188), 1.0));
    p.drawLine(QPointF(118, 8.5), QPointF(257, 8.5));
}

void DrawMiniButton(QPainter& p, bool maximize)
{
    QLinearGradient g(0, 0, 0, 9);
    g.setColorAt(0, QColor(170, 188, 166));
    g.setColorAt(1, QColor(118, 140, 116));
    p.setPen(QPen(QColor(40, 52, 40), 1.0));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0.5, 0.5, 8, 8), 1.5, 1.5);
    if (maximize)
        FillPoly(p, Poly({{4.5, 2.3}, {7, 6.3}, {2, 6.3}}));
    else {
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawRect(QRectF(2.2, 5.2, 4.6, 1.6));
    }
}

// ---- Program icon -----------------------------------------------------------

// The device in miniature on a 256-unit square: the green body with its side
// grips, a pale display showing two beamed notes, and a speaker grille.
// Below 48 pixels the grille and play mark are left out; below 32 also the
// grips and the second note, and the outline and note grow bolder, so the
// shape still reads at 16 pixels.
void DrawAppIcon(QPainter& p, bool detailed, bool extras)
{
    const QRectF body(20, 44, 216, 168);
    // side grips, behind the body
    if (detailed) {
        p.setPen(QPen(kEdge, 5.0));
        p.setBrush(kPanel);
        p.drawRoundedRect(QRectF(8, 92, 24, 72), 9, 9);
        p.drawRoundedRect(QRectF(224, 92, 24, 72), 9, 9);
    }
    QLinearGradient g(body.topLeft(), body.bottomLeft());
    g.setColorAt(0, kWindow.lighter(118));
    g.setColorAt(0.3, kWindow);
    g.setColorAt(1, kWindow.darker(125));
    p.setPen(QPen(kEdge, detailed ? 7.0 : 14.0));
    p.setBrush(g);
    p.drawRoundedRect(body, 34, 34);
    if (detailed) {
        // a light rim along the upper edge
        p.setPen(QPen(QColor(214, 228, 212), 4.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(58, 53), QPointF(198, 53));
    }

    // the display
    const QRectF screen = extras ? QRectF(44, 66, 168, 104) : QRectF(46, 70, 164, 112);
    QLinearGradient lcd(screen.topLeft(), screen.bottomLeft());
    lcd.setColorAt(0, kLcd.lighter(112));
    lcd.setColorAt(1, kLcdDark);
    p.setPen(QPen(QColor(46, 60, 44), detailed ? 5.0 : 10.0));
    p.setBrush(lcd);
    p.drawRoundedRect(screen, 14, 14);

    // notes on the display: heads, stems and a beam (one note when small)
    const qreal stem = detailed ? 62 : 84;
    const QPointF heads[] = {detailed ? QPointF(100, 150) : QPointF(100, 160), QPointF(158, 138)};
    const int noteCount = detailed ? 2 : 1;
    for (int i = 0; i < noteCount; ++i)
        DrawNoteHead(p, heads[i], detailed ? 40 : 72, kInk);
    const qreal stemX = detailed ? 15.5 : 32.0;
    p.setPen(QPen(kInk, detailed ? 9.0 : 22.0, Qt::SolidLine, Qt::FlatCap));
    for (int i = 0; i < noteCount; ++i)
        p.drawLine(heads[i] + QPointF(stemX, -4), heads[i] + QPointF(stemX, -stem));
    if (detailed) {
        const QPointF a = heads[0] + QPointF(stemX - 4.5, -stem), b = heads[1] + QPointF(stemX + 4.5, -stem);
        FillPoly(p, Poly({a, b, b + QPointF(0, 18), a + QPointF(0, 18)}));
    } else {
        // a flag instead of a beam: one bold stroke down from the stem's top
        const QPointF top = heads[0] + QPointF(stemX, -stem);
        p.setPen(QPen(kInk, 26.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(top + QPointF(6, 6), top + QPointF(46, 44));
    }

    if (extras) {
        // speaker grille on the lower right, a play mark on the lower left
        for (int i = 0; i < 6; ++i) {
            const qreal x = 150 + i * 11;
            p.setPen(QPen(QColor(56, 72, 56), 5.0, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(x, 184), QPointF(x, 198));
            p.setPen(QPen(QColor(170, 190, 168), 2.0, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(x + 2.5, 186), QPointF(x + 2.5, 200));
        }
        FillPoly(p, Poly({{52, 180}, {70, 191}, {52, 202}}), QColor(46, 60, 44));
    }
}

} // namespace

void PaintAppIcon(QPainter& p, qreal size)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(size / 256.0, size / 256.0);
    DrawAppIcon(p, size >= 32, size >= 48);
    p.restore();
}

QImage AppIcon(int size)
{
    if (size < 1 || size > 1024)
        return {};
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    PaintAppIcon(p, size);
    return img;
}

QImage SkinImage()
{
    QImage img(WindowWidth, WindowHeight, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawPath(DeviceOutline());
    }
    // Without antialiasing every pixel is already black or white; this pass
    // makes that a guarantee for whoever reads the pixels as a region.
    for (int y = 0; y < img.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            row[x] = (row[x] & 0xFFFFFFu) == 0xFFFFFFu ? 0xFFFFFFFFu : 0xFF000000u;
    }
    return img;
}

QPixmap Background(qreal dpr) { return Render(WindowWidth, WindowHeight, dpr, DrawDevice); }

QPixmap Texture(qreal dpr) { return Background(dpr); }

QPixmap ButtonPicture(TPicture picture, bool pressed, qreal dpr)
{
    if (static_cast<int>(picture) < 0 || static_cast<int>(picture) >= PictureCount)
        return {};
    return Render(20, 20, dpr, [picture, pressed](QPainter& p) {
        DrawButtonFace(p, pressed);
        if (pressed)
            p.translate(1, 1); // the symbol sinks with the face
        DrawSymbol(p, picture);
    });
}

const char* PictureName(TPicture picture) noexcept
{
    static constexpr const char* Names[PictureCount] = {
        "Back",       "Forward",   "NewLibrary",   "ChooseFile",   "SaveLibrary", "Plus",
        "DeleteItem", "FolderUp",  "TriangleDown", "MoveUp",       "MoveDown",    "Configure",
        "About",      "Magnifier", "OpenBook",     "Ok",           "Cancel",      "SaveList",
        "PlayFiles",  "EditItem",  "AddFiles",     "MoveSelected", "Play",        "PauseOrResume",
        "Stop",       "Levels",    "PlayRandom",   "NextSong",     "ToggleQueue", "ClearSelection",
        "AddFolder",
    };
    const int i = static_cast<int>(picture);
    return i >= 0 && i < PictureCount ? Names[i] : "?";
}

QPixmap SymbolPicture(TSymbol symbol, qreal dpr)
{
    if (static_cast<int>(symbol) < 0 || static_cast<int>(symbol) >= SymbolCount)
        return {};
    return Render(16, 16, dpr, [symbol](QPainter& p) { DrawSymbolPicture(p, symbol); });
}

QPixmap Banner(TBanner banner, qreal dpr)
{
    switch (banner) {
    case TBanner::Name: return Render(128, 183, dpr, DrawBannerName);
    case TBanner::Music: return Render(128, 183, dpr, DrawBannerMusic);
    }
    return {};
}

QPixmap PlayerPanelBackground(qreal dpr) { return Render(384, 35, dpr, DrawPlayerPanel); }

QPixmap MiniButton(bool maximize, qreal dpr)
{
    return Render(9, 9, dpr, [maximize](QPainter& p) { DrawMiniButton(p, maximize); });
}

} // namespace zarlo::art
