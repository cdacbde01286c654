#include "schedule/number_field.h"

#include <cstdio>
#include <cstdlib>

#include "toolkit/keys.h"
#include "toolkit/line_editor.h"

namespace schedule {

bool EditTwoDigits(toolkit::Toolkit& tk, int x, int y, int value, int startAbove99, int& entered) {
  char text[3] = {};
  std::snprintf(text, sizeof text, "%d", value > 99 ? startAbove99 : value);
  std::uint8_t key =
      toolkit::GetStringXY(tk, x, y, text, 2, toolkit::AllowDigits | toolkit::AllowCursorKeys,
                           tk.Attr(colours::InputData));
  if (key == toolkit::KeyEsc) return false;
  entered = std::atoi(text);
  return true;
}

}  // namespace schedule
