// A mouse report as the terminal sent it: a button pressed or let go, or
// the wheel turned, at a cell of the screen. The toolkit decides what a
// screen makes of it; most make nothing.
#pragma once

#include <cstdint>

namespace platform {

enum class MouseButton : std::uint8_t { Left, Middle, Right, WheelUp, WheelDown, Other };

// Held keys the terminal reports beside the button. Shift is not among
// them: with Shift held the terminal keeps the mouse for its own selection.
inline constexpr std::uint8_t MouseShift = 0x01;
inline constexpr std::uint8_t MouseAlt = 0x02;
inline constexpr std::uint8_t MouseCtrl = 0x04;

struct MouseEvent {
  MouseButton button = MouseButton::Other;
  bool press = true;  // false: let go (a wheel only ever presses)
  std::uint8_t modifiers = 0;
  int col = 0;              // counted from 1
  int row = 0;              // counted from 1
  std::int64_t timeMs = 0;  // when it arrived, on the terminal's monotonic clock
  friend bool operator==(const MouseEvent&, const MouseEvent&) = default;
};

}  // namespace platform
