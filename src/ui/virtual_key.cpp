/*
 * Translates a Qt key number into the status bar's virtual key code: letters and digits pass
 * through, F keys are offset, a fixed table covers the other named keys, and every other key
 * yields 0.
 */
#include "ui/virtual_key.h"

#include <array>
#include <utility>

namespace navelo::ui {

int virtualKeyCode(int key) {
    // Qt gives A–Z and 0–9 the values of their upper-case ASCII characters, so these come back
    // unchanged.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return key;
    // The F keys are numbered in a row: F1 gives 112, F5 gives 112 + 4 = 116, F24 gives 135.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 112 + (key - Qt::Key_F1);
    // Two Qt keys can share one code here (Tab and Backtab give 9, Return and Enter give 13); the
    // array size must match the 26 entries listed.
    static constexpr std::array<std::pair<int, int>, 26> table{{
        {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},      {Qt::Key_Backtab, 9},   {Qt::Key_Return, 13},
        {Qt::Key_Enter, 13},    {Qt::Key_Shift, 16},   {Qt::Key_Control, 17},  {Qt::Key_Alt, 18},
        {Qt::Key_Pause, 19},    {Qt::Key_CapsLock, 20}, {Qt::Key_Escape, 27},  {Qt::Key_Space, 32},
        {Qt::Key_PageUp, 33},   {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},     {Qt::Key_Home, 36},
        {Qt::Key_Left, 37},     {Qt::Key_Up, 38},      {Qt::Key_Right, 39},    {Qt::Key_Down, 40},
        {Qt::Key_Print, 44},    {Qt::Key_Insert, 45},  {Qt::Key_Delete, 46},   {Qt::Key_Menu, 93},
        {Qt::Key_NumLock, 144}, {Qt::Key_ScrollLock, 145},
    }};
    for (const auto& [qt, code] : table) {
        if (qt == key) return code;
    }
    // Any key outside the ranges above and not in the table, modifiers included if unlisted,
    // reports 0.
    return 0;
}

}  // namespace navelo::ui
