// What screen readers see of the skin's picture controls: an image button
// and a click area are push buttons with a press action, an option image is
// a check box (tick box) or a radio button (round) with a toggle or press
// action and its checked state. Their names are the widgets' accessible
// names (the hint), or the text of the label whose buddy the control is.
#pragma once

namespace zarlo {

// Installs the accessibility factory of the picture controls; the first call
// does it, later calls do nothing. The controls' constructors call it.
void InstallSkinAccessibility();

} // namespace zarlo
