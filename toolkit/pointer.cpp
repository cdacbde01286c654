/*
 * Reads the next key or left click as one result, and builds the key strings that stand for a
 * click. Input that means neither is dropped and the loop reads on.
 */
#include "toolkit/pointer.h"

#include "toolkit/toolkit.h"

namespace toolkit {

KeyOrClick ReadKeyOrClick(Toolkit& tk, Wheel wheel) {
  for (;;) {
    const Toolkit::Input in = tk.ReadInput();
    KeyOrClick out;
    if (in.byte != platform::MouseInput) {
      // The scan code behind a 0 byte is read here, so that it cannot pass for a key of its own.
      out.key = in.byte != 0 ? KeyPress{static_cast<std::uint8_t>(in.byte), false}
                             : KeyPress{tk.ReadKey(), true};
      return out;
    }
    switch (in.mouse.button) {
      case platform::MouseButton::Left:
        out.click = true;
        out.col = in.mouse.col;
        out.row = in.mouse.row;
        out.timeMs = in.mouse.timeMs;
        return out;
      case platform::MouseButton::WheelUp:
      case platform::MouseButton::WheelDown:
        if (wheel == Wheel::Ignored) break;
        out.key = {in.mouse.button == platform::MouseButton::WheelUp ? ScanUp : ScanDown, true};
        return out;
      default:
        break;
    }
  }
}

std::string ExtendedKeys(std::uint8_t scan, int n) {
  std::string keys;
  for (int i = 0; i < n; ++i) {
    keys.push_back('\0');
    keys.push_back(static_cast<char>(scan));
  }
  return keys;
}

std::string BarSteps(int from, int to) {
  // From row 1 to 4 gives three Downs, from 4 to 1 three Ups, and equal rows an empty string.
  return to >= from ? ExtendedKeys(ScanDown, to - from) : ExtendedKeys(ScanUp, from - to);
}

std::string MoveThenEnter(int from, int to) {
  return BarSteps(from, to) + static_cast<char>(KeyEnter);
}

}  // namespace toolkit
