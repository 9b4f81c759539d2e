// Small pictures of the songs' covers beside an exported HTML page.
#pragma once

#include "export/HtmlList.h"

#include <string>
#include <vector>

namespace zarlo {

// The size of the pictures on the page, in CSS pixels; the files hold
// twice as many pixels, so they stay sharp on a screen of ratio 2.
inline constexpr int HtmlCoverSize = 48;

// The folder the pictures of a page go to: "<page's name without its
// extension>_covers/" beside the page.
std::string HtmlCoverFolder(const std::string& pageFile);

// Writes each cover of the songs once (one file per picture, named by the
// digest of its bytes, so an album's songs share it) as a JPEG of at most
// 2 x HtmlCoverSize pixels a side into HtmlCoverFolder, made when needed,
// and gives each song its picture: its address relative to the page and
// its size there; an empty address for a song without a cover or with one
// that cannot be read. Covers are read on a few threads. A picture that
// cannot be written throws TFileError with the system's text.
THtmlPictures WriteHtmlCovers(const std::vector<std::string>& songFiles, const std::string& pageFile);

} // namespace zarlo
