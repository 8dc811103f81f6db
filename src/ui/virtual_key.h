#pragma once
// The virtual key code of a key press as the status bar reports it: the
// numbering of the classic desktop key set (letters and digits as their
// upper-case character, 13 Enter, 37..40 the arrows, 112.. the F keys).
#include <Qt>

namespace navelo::ui {

// 0 for a key without a code in that set.
int virtualKeyCode(int qtKey);

}  // namespace navelo::ui
