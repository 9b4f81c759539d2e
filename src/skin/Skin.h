// The skin's shared constants: its colours, the window's size and designed
// position and the page area. Every drawing of the window takes them from
// here.
#pragma once

#include "skin/Artwork.h"

#include <QColor>
#include <QPalette>

namespace zarlo::skin {

// The window and page colour, with the lighter and darker shades of the
// Browse list's rows and the folder panels' colour (light enough for their
// black captions to keep a contrast of 4.5:1).
inline const QColor PageColour{123, 148, 123};
inline const QColor LightRowColour{145, 164, 145};
inline const QColor CurrentRowColour{81, 100, 81};
inline const QColor PanelColour{100, 123, 100};

// The skin's texts: black on the page and row colours, dimmed (a control
// that has no effect now) in a darker green that still reads on them.
inline const QColor TextColour{0, 0, 0};
inline const QColor DimTextColour{66, 82, 66};

// The palette of every widget of the skinned window, whatever the desktop's
// palette says: the page colour behind black texts in every role and colour
// group (a dark desktop theme would else turn texts white on pale green).
// Top-level windows (dialogs, message boxes, tool tips) do not inherit it
// and follow the desktop.
QPalette SkinPalette();

using art::PageRect;
using art::WindowHeight;
using art::WindowWidth;

// Where the window stands when nothing else is known.
constexpr int DesignedLeft = 145, DesignedTop = 97;

} // namespace zarlo::skin
