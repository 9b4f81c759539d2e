// The pictures of the skinned main window, drawn in code.
//
// Every picture is painted with QPainter vector shapes at the requested
// device pixel ratio, so it stays sharp on high-density screens: a function
// taking `dpr` returns a QPixmap of (logical size x dpr) device pixels whose
// devicePixelRatio() is dpr, so Qt lays it out at the logical size given
// here. The window is laid out in logical pixels (550 x 380).
//
// All functions need a QGuiApplication (QPixmap does) and run on the GUI
// thread. None of them throws: a bad index or a device pixel ratio outside
// (0, MaxDpr] gives a null QPixmap (isNull() is true).
#pragma once

#include <QImage>
#include <QPixmap>
#include <QRect>

class QPainter;

namespace zarlo::art {

constexpr int LoadPicCount = 60, FilesPicCount = 7;
constexpr qreal MaxDpr = 8.0;

// Size of the window, the skin, the background and the texture.
constexpr int WindowWidth = 550, WindowHeight = 380;
// The page container lies here in every picture of the window; the
// background shows RGB 123,148,123 over all of it.
constexpr QRect PageRect{57, 87, 432, 212};
// The three title-strip marks (help "?", minimise "_", close "x").
constexpr QRect HelpMarkRect{447, 72, 13, 13};
constexpr QRect MinimiseMarkRect{461, 72, 13, 13};
constexpr QRect CloseMarkRect{475, 72, 13, 13};

// The window's shape: 550 x 380, Format_RGB32, every pixel pure black
// (0xFF000000, part of the window) or pure white (0xFFFFFFFF, outside).
// Drawn without antialiasing. The black area is a rounded device body with
// two side grips; it covers the page container and the title strip.
QImage SkinImage();

// The device frame, 550 x 380: bevelled body, a sunk screen with the title
// strip (y 67..85) carrying the three marks, the page area in the window
// colour. Pixels outside the skin are a dark edge colour.
QPixmap Background(qreal dpr);
// The texture painted over the background at start-up: the same picture.
QPixmap Texture(qreal dpr);

// Image-button pictures, 20 x 20, index 0..59: 2k is the normal look of a
// symbol, 2k + 1 the same symbol on a lighter, pressed-in face.
QPixmap LoadPic(int index, qreal dpr);

// Browse-list icons and option images, 16 x 16 on a transparent ground,
// index 0..6: folder, song, selection tick, ticked box, empty box, filled
// circle, empty circle.
QPixmap FilesPic(int index, qreal dpr);

// About-page banners, 128 x 183: 0 the program's name, 1 a musical motif.
QPixmap Banner(int index, qreal dpr);

// Background of the player panel, 384 x 35, with a sunk slot behind the
// level gauges (x 116..259, y 0..9).
QPixmap PlayerPanelBackground(qreal dpr);

// The 9 x 9 fold buttons of the player panel: false "Minimize" (a bar at
// the bottom), true "Maximize" (a triangle pointing up).
QPixmap MiniButton(bool maximize, qreal dpr);

// The program's icon, size x size pixels on a transparent ground, for the
// desktop's menu, the icon theme and the window. A detailed drawing from 32
// pixels up, a simpler, bolder one below. size outside 1..1024 gives a null
// image.
QImage AppIcon(int size);
// The same drawing onto any paint device (an SVG file, for instance), in the
// square (0, 0, size, size) of the painter's coordinates.
void PaintAppIcon(QPainter& p, qreal size);

} // namespace zarlo::art
