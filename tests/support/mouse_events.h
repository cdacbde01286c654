// Mouse reports for scripting screens, as a terminal sends them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/mouse_event.h"

namespace testing_support {

inline platform::MouseEvent MouseAt(platform::MouseButton button, bool press, int col, int row,
                                    std::int64_t timeMs = 0, std::uint8_t modifiers = 0) {
  platform::MouseEvent e;
  e.button = button;
  e.press = press;
  e.col = col;
  e.row = row;
  e.timeMs = timeMs;
  e.modifiers = modifiers;
  return e;
}

// A click of `button`: pressed and let go at one cell.
inline std::vector<platform::MouseEvent> ClickAt(
    int col, int row, std::int64_t timeMs = 0,
    platform::MouseButton button = platform::MouseButton::Left, std::uint8_t modifiers = 0) {
  return {MouseAt(button, true, col, row, timeMs, modifiers),
          MouseAt(button, false, col, row, timeMs + 80, modifiers)};
}

// One notch of the wheel (a wheel only presses).
inline std::vector<platform::MouseEvent> WheelAt(bool down, int col, int row) {
  return {MouseAt(down ? platform::MouseButton::WheelDown : platform::MouseButton::WheelUp, true,
                  col, row)};
}

}  // namespace testing_support
