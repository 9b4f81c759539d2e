// The skin's shared constants: its colours, the window's size and designed
// position and the page area. Every drawing of the window takes them from
// here.
#pragma once

#include "skin/Artwork.h"

#include <QColor>

namespace zarlo::skin {

// The window and page colour, with the lighter and darker shades of the
// Browse list's rows and the folder panels' colour.
inline const QColor PageColour{123, 148, 123};
inline const QColor LightRowColour{145, 164, 145};
inline const QColor CurrentRowColour{81, 100, 81};
inline const QColor PanelColour{98, 121, 98};

using art::PageRect;
using art::WindowHeight;
using art::WindowWidth;

// Where the window stands when nothing else is known.
constexpr int DesignedLeft = 145, DesignedTop = 97;

} // namespace zarlo::skin
