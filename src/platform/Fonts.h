// Fonts the window was designed with, or a plain sans font of the same pixel
// size where the designed family is not installed.
#pragma once

#include <QFont>
#include <QString>

namespace zarlo {

// The family to use for a designed family name: the name itself when the
// font database has it, otherwise a plain sans family of similar letter
// widths when one is installed, else the system's general sans-serif family.
QString FontFamilyOrFallback(const QString& designedFamily);

// A font of the designed family (or its fallback) at pixelSize pixels.
QFont DesignFont(const QString& designedFamily, int pixelSize, bool bold = false);

} // namespace zarlo
