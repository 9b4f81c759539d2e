// The height of one row of the skinned lists. The Browse list's rows and the
// stripes of an empty page are drawn to it. Qt-free, so the list's placement
// rules can use it in tests without a window.
#pragma once

namespace zarlo {

// Height in pixels of one row of the Browse list (and of one stripe).
constexpr int BrowseRowHeight = 18;

} // namespace zarlo
