// The pictures of the skinned main window, drawn in code.
//
// Every picture is painted with QPainter vector shapes at the requested
// device pixel ratio, so it stays sharp on high-density screens: a function
// taking `dpr` returns a QPixmap of (logical size x dpr) device pixels whose
// devicePixelRatio() is dpr, so Qt lays it out at the logical size given
// here. The window is laid out in logical pixels (550 x 380).
//
// All functions need a QGuiApplication (QPixmap does) and run on the GUI
// thread. None of them throws: a value outside its enumeration or a device
// pixel ratio outside (0, MaxDpr] gives a null QPixmap (isNull() is true).
#pragma once

#include <QImage>
#include <QPixmap>
#include <QRect>

class QPainter;

namespace zarlo::art {

constexpr qreal MaxDpr = 8.0;

// The symbols of the image buttons, each named by what its button does (or,
// for a symbol no button uses yet, by what it shows).
enum class TPicture {
    Back,           // a bar with a triangle pointing left against it
    Forward,        // the mirror image of Back (unused)
    NewLibrary,     // a blank page
    ChooseFile,     // a folder: load a library, pick a program or a file name
    SaveLibrary,    // a floppy disk
    Plus,           // a plus sign (unused)
    DeleteItem,     // a minus sign
    FolderUp,       // a triangle pointing up
    TriangleDown,   // a triangle pointing down (unused)
    MoveUp,         // an arrow up
    MoveDown,       // an arrow down
    Configure,      // a wrench
    About,          // an exclamation mark
    Magnifier,      // a magnifying glass: find as you type
    OpenBook,       // an open book (unused)
    Ok,             // a green tick
    Cancel,         // a red cross
    SaveList,       // a loudspeaker in front of a page
    PlayFiles,      // a loudspeaker with sound waves
    EditItem,       // two bars
    AddFiles,       // a page with a plus
    MoveSelected,   // a folder with an arrow
    Play,           // a triangle pointing right
    PauseOrResume,  // two upright bars
    Stop,           // a square
    Levels,         // a loudspeaker with level bars (unused)
    PlayRandom,     // a loudspeaker with a question mark
    NextSong,       // two triangles pointing right
    ToggleQueue,    // the letter Q
    ClearSelection, // a page with a red cross
    AddFolder,      // a folder with a plus
};
constexpr int PictureCount = 31;

// The 16 x 16 symbols of the Browse list and the option images.
enum class TSymbol {
    Folder,    // a folder
    Song,      // a page with a loudspeaker
    Selected,  // a tick: the row is selected
    Ticked,    // a box with a tick: an option that is on
    Unticked,  // an empty box: an option that is off
    Chosen,    // a filled circle: the chosen entry of a group
    NotChosen, // an empty circle: an entry of a group not chosen
};
constexpr int SymbolCount = 7;

// The About page's banners.
enum class TBanner { Name, Music };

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

// An image button's picture, 20 x 20: the symbol on a raised face, or
// pressed in, on a lighter face.
QPixmap ButtonPicture(TPicture picture, bool pressed, qreal dpr);
// The picture's enumerator name ("SaveLibrary"), for contact sheets and test
// traces; "?" for a value outside the enumeration.
const char* PictureName(TPicture picture) noexcept;

// A Browse-list icon or option image, 16 x 16 on a transparent ground.
QPixmap SymbolPicture(TSymbol symbol, qreal dpr);

// An About-page banner, 128 x 183: the program's name or a musical motif.
QPixmap Banner(TBanner banner, qreal dpr);

// Background of the player panel, 384 x 35, with a sunk slot behind the
// level gauges (x 116..259, y 0..9) and a sunk well around PanelCoverRect.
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

// The cover picture's place on the player panel, in panel coordinates:
// inside a sunk well that PlayerPanelBackground draws one pixel around it.
constexpr QRect PanelCoverRect{341, 2, 31, 31};

// The picture shown in place of a cover (a song without one, or one whose
// picture cannot be read): a record on the panel's green, size x size
// logical pixels (1..1024; else a null pixmap).
QPixmap CoverPlaceholder(int size, qreal dpr);

} // namespace zarlo::art
