// The window's pictures, drawn with QPainter in logical pixels. Each picture
// is rendered into an image of the requested device pixel ratio, so the
// same drawing code gives 1x and 2x (or 1.5x) pictures without scaling a
// bitmap.
#include "skin/Artwork.h"
#include "skin/ArtworkParts.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace zarlo::art {
namespace {

using namespace parts;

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

// The grips at the sides: ribbed.
void DrawGrips(QPainter& p)
{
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
}

// The bevel: light upper-left rim, dark lower-right rim, dark outer line.
void DrawBevel(QPainter& p, const QPainterPath& outline)
{
    QLinearGradient rim(24, 50, 522, 334);
    rim.setColorAt(0, QColor(214, 228, 212));
    rim.setColorAt(0.5, QColor(140, 162, 140));
    rim.setColorAt(1, QColor(54, 70, 54));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(rim), 3.0));
    p.drawPath(QTransform().translate(0, 0).map(outline));
    p.setPen(QPen(kEdge, 1.2));
    p.drawPath(outline);
}

// The sunk screen (dark upper-left edge, light lower-right edge), the title
// strip on it (a pale display band) and the page area in exactly the window
// colour with a thin sunk edge.
void DrawScreen(QPainter& p)
{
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
}

// The name engraved on the lower rim.
void DrawEngravedName(QPainter& p)
{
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
}

// The speaker grille on the lower right.
void DrawGrille(QPainter& p)
{
    for (int i = 0; i < 12; ++i) {
        const qreal x = 400.5 + i * 7;
        p.setPen(QPen(QColor(56, 72, 56), 2.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x, 313), QPointF(x, 323));
        p.setPen(QPen(QColor(160, 180, 158), 1.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x + 1.5, 314), QPointF(x + 1.5, 324));
    }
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

    DrawGrips(p);
    DrawBevel(p, outline);
    DrawScreen(p);

    DrawMark(p, HelpMarkRect, 0);
    DrawMark(p, MinimiseMarkRect, 1);
    DrawMark(p, CloseMarkRect, 2);

    // screws in the side margins
    for (const QPointF& c : {QPointF(37, 76), QPointF(509, 76), QPointF(37, 292), QPointF(509, 292)})
        DrawScrew(p, c);

    DrawEngravedName(p);
    DrawGrille(p);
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
    // sunk well around the cover: dark above and left, light below and right
    const QRectF well = QRectF(PanelCoverRect).adjusted(-1, -1, 1, 1);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(36, 48, 36));
    p.drawRect(well);
    p.setPen(QPen(QColor(40, 52, 40), 1.0));
    p.drawLine(QPointF(well.left() + 0.5, well.top() + 0.5), QPointF(well.right() - 0.5, well.top() + 0.5));
    p.drawLine(QPointF(well.left() + 0.5, well.top() + 0.5), QPointF(well.left() + 0.5, well.bottom() - 0.5));
    p.setPen(QPen(QColor(196, 212, 194), 1.0));
    p.drawLine(QPointF(well.left() + 1, well.bottom() - 0.5), QPointF(well.right(), well.bottom() - 0.5));
    p.drawLine(QPointF(well.right() - 0.5, well.top() + 1), QPointF(well.right() - 0.5, well.bottom()));
}

// A record seen from above on the panel's green: grooves, a pale label and
// a glint, drawn in a square of side s.
void DrawCoverPlaceholder(QPainter& p, qreal s)
{
    QLinearGradient ground(0, 0, s, s);
    ground.setColorAt(0, kWindowLight);
    ground.setColorAt(1, kWindowDark);
    p.setPen(Qt::NoPen);
    p.setBrush(ground);
    p.drawRect(QRectF(0, 0, s, s));
    const QPointF c(s / 2, s / 2);
    const qreal r = s * 0.42;
    p.setBrush(QColor(28, 34, 28));
    p.drawEllipse(c, r, r);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(62, 74, 62), std::max(0.5, s / 64)));
    for (qreal f : {0.86, 0.72, 0.58})
        p.drawEllipse(c, r * f, r * f);
    p.setPen(QPen(QColor(150, 170, 150, 150), std::max(0.75, s / 40), Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(c.x() - r * 0.8, c.y() - r * 0.8, r * 1.6, r * 1.6), 100 * 16, 50 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kLcd);
    p.drawEllipse(c, r * 0.36, r * 0.36);
    p.setBrush(kInk);
    p.drawEllipse(c, std::max(0.6, r * 0.07), std::max(0.6, r * 0.07));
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

QPixmap CoverPlaceholder(int size, qreal dpr)
{
    if (size < 1 || size > 1024)
        return {};
    return Render(size, size, dpr, [size](QPainter& p) { DrawCoverPlaceholder(p, size); });
}

QPixmap MiniButton(bool maximize, qreal dpr)
{
    return Render(9, 9, dpr, [maximize](QPainter& p) { DrawMiniButton(p, maximize); });
}

} // namespace zarlo::art
