#include "schedule/number_field.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "schedule/blank_cells.h"
#include "toolkit/keys.h"
#include "toolkit/line_editor.h"

namespace schedule {

bool EditTwoDigits(toolkit::Toolkit& tk, int x, int y, int value, int startAbove99, int& entered) {
  char text[12] = {};  // two digits are shown; room for any int keeps snprintf quiet
  char shown[12] = {};
  std::snprintf(shown, sizeof shown, "%d", value);
  if (std::strlen(shown) > 2) BlankCells(tk, x + 2, y, static_cast<int>(std::strlen(shown)) - 2);
  std::snprintf(text, sizeof text, "%d", value > 99 ? startAbove99 : value);
  std::uint8_t key = toolkit::GetStringXY(tk, x, y, text, 2, toolkit::NumberFieldFlags,
                                          tk.Attr(toolkit::InputData));
  // Esc gives the starting text back, which is taken like typed text (so a
  // stored value out of range is clamped all the same); only a value of
  // three digits, which the field could not show, is then left alone.
  if (key == toolkit::KeyEsc && value > 99) return false;
  entered = std::atoi(text);
  return true;
}

}  // namespace schedule
