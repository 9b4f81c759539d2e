// The skin's shared constants: its colours, the window's size and designed
// position, the page area, the height of a list row and the states of the
// option pictures. Every drawing of the window takes them from here.
#pragma once

#include "artwork/Artwork.h"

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

// The states of an option picture; each is the index of its picture in
// FilesPic. Options are on or off; a group's entries are chosen or not.
enum TOptionState { osOn = 3, osOff = 4, osChosen = 5, osNotChosen = 6 };

} // namespace zarlo::skin
