// The drawing parts shared by the artwork's files: the palette, the
// renderer that gives a picture at a device pixel ratio, pen and polygon
// helpers, and the symbols of the image buttons and the Browse list
// (drawn in ArtworkSymbols.cpp). Only the skin's own files include it.
#pragma once

#include "skin/Artwork.h"
#include "skin/Skin.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QPolygonF>

#include <functional>
#include <initializer_list>

namespace zarlo::art::parts {

// ---- Palette --------------------------------------------------------------

inline const QColor kWindow = skin::PageColour; // window and page background
inline const QColor kWindowLight = skin::LightRowColour;
inline const QColor kWindowDark = skin::CurrentRowColour;
inline const QColor kPanel = skin::PanelColour;
inline const QColor kEdge(30, 40, 30);     // outline of the device
inline const QColor kInk(22, 30, 22);      // symbols
inline const QColor kPaper(246, 246, 236); // pages
inline const QColor kAmber(236, 192, 78);  // folders
inline const QColor kAmberDark(128, 88, 20);
inline const QColor kLcd(182, 198, 160); // title strip
inline const QColor kLcdDark(150, 168, 128);
inline const QColor kTickGreen(24, 104, 36);
inline const QColor kCrossRed(168, 34, 24);

using DrawFn = std::function<void(QPainter&)>;

bool DprIsValid(qreal dpr);

// Renders a drawing of w x h logical pixels at the given ratio onto a
// transparent ground; a null pixmap for a ratio outside (0, MaxDpr].
QPixmap Render(int w, int h, qreal dpr, const DrawFn& draw);

QPen InkPen(qreal width, const QColor& c = kInk);
QPolygonF Poly(std::initializer_list<QPointF> pts);
void FillPoly(QPainter& p, const QPolygonF& poly, const QColor& c = kInk);

// Symbol parts, also used by the banners and the device frame.
void DrawPage(QPainter& p, const QRectF& r);
void DrawPageLines(QPainter& p, const QRectF& r, int lines);
void DrawFolder(QPainter& p, const QRectF& r);
void DrawSpeaker(QPainter& p, const QRectF& r, bool halo = false);
void DrawWaves(QPainter& p, const QPointF& centre, int count, qreal step);
void DrawQuestion(QPainter& p, const QRectF& r, qreal width, const QColor& c = kInk);
void DrawBadgePlus(QPainter& p, const QPointF& c, qreal arm);
void DrawCross(QPainter& p, const QPointF& c, qreal arm, qreal width, const QColor& color);
void DrawTick(QPainter& p, const QRectF& r, qreal width, const QColor& color);

// The 20 x 20 button face, raised or pressed in, and the symbol drawn on it.
void DrawButtonFace(QPainter& p, bool pressed);
void DrawSymbol(QPainter& p, TPicture symbol);
// A 16 x 16 symbol of the Browse list or an option image.
void DrawSymbolPicture(QPainter& p, TSymbol symbol);

} // namespace zarlo::art::parts
