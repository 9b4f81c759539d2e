// The drawing parts of the artwork: the renderer, pen and polygon helpers,
// the shared symbol parts, the image buttons' faces and symbols and the
// 16 x 16 symbols of the Browse list and the option images.
#include "skin/ArtworkParts.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>

#include <cmath>
#include <numbers>

namespace zarlo::art::parts {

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

QPen InkPen(qreal width, const QColor& c) { return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

QPolygonF Poly(std::initializer_list<QPointF> pts) { return QPolygonF(QList<QPointF>(pts)); }

void FillPoly(QPainter& p, const QPolygonF& poly, const QColor& c)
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
void DrawSpeaker(QPainter& p, const QRectF& r, bool halo)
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
void DrawQuestion(QPainter& p, const QRectF& r, qreal width, const QColor& c)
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

// A floppy disk: body, metal shutter, label with two lines.
void DrawFloppy(QPainter& p)
{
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
}

// An open-ended wrench, its handle to the lower left.
void DrawWrench(QPainter& p)
{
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
}

// An open book with three lines on each page.
void DrawOpenBook(QPainter& p)
{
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
    case TPicture::SaveLibrary: // floppy disk
        DrawFloppy(p);
        break;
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
    case TPicture::Configure: // tool: an open-ended wrench, handle to the lower left
        DrawWrench(p);
        break;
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
    case TPicture::OpenBook: // open book
        DrawOpenBook(p);
        break;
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

} // namespace zarlo::art::parts
