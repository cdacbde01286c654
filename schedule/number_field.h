// Two-digit number fields (areatag width, day, month, hour, minute).
#pragma once

#include <cstdint>

#include "toolkit/toolkit.h"

namespace schedule {

// Edits `value` as decimal text in a two-cell field at (x, y). A stored value
// of three digits, which a two-cell field cannot hold, starts as
// `startAbove99` instead. Returns false when the edit of such a value ended
// with Esc (the caller then keeps its value); otherwise `entered` holds the
// number the text gave, 0 for an empty text (after Esc: the starting value).
bool EditTwoDigits(toolkit::Toolkit& tk, int x, int y, int value, int startAbove99, int& entered);

}  // namespace schedule
