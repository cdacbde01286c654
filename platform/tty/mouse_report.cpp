/*
 * Turns one complete escape sequence into a mouse event, or says why there is none.
 * ReadMouseReport tells the two report forms apart by their third byte; the SGR numbers are parsed
 * first, the classic bytes only lose their offset, and both end in the same decoding of button,
 * modifiers and place.
 */
#include "platform/tty/mouse_report.h"

namespace platform::tty {

namespace {

constexpr int MotionBit = 32;
constexpr int WheelBit = 64;
constexpr int ExtraButtonsBit = 128;  // buttons 8 to 11
// A number larger than any screen, kept from growing further.
constexpr int NumberCap = 100000;

// The button code's meaning, for a press; `release` for the classic form's
// code 3, which names no button.
MouseReport FromCode(int code, int col, int row, bool press, MouseEvent& event) {
  // Checked before the event is touched, so a dropped report leaves the caller's event as it was.
  if ((code & MotionBit) != 0 || col < 1 || row < 1) return MouseReport::Dropped;
  event = MouseEvent{};
  event.col = col;
  event.row = row;
  event.press = press;
  if ((code & 0x04) != 0) event.modifiers |= MouseShift;
  if ((code & 0x08) != 0) event.modifiers |= MouseAlt;
  if ((code & 0x10) != 0) event.modifiers |= MouseCtrl;
  const int low = code & 0x03;
  // Bits 128 and 64 change what the low two bits mean, so they are tested first: 65 is 64 + 1, the
  // wheel down, not the middle button.
  if ((code & ExtraButtonsBit) != 0) {
    event.button = MouseButton::Other;
  } else if ((code & WheelBit) != 0) {
    event.button = low == 0   ? MouseButton::WheelUp
                   : low == 1 ? MouseButton::WheelDown
                              : MouseButton::Other;  // sideways
  } else if (low == 3) {
    event.button = MouseButton::Other;  // the classic form's release of any button
    event.press = false;
  } else {
    event.button = low == 0   ? MouseButton::Left
                   : low == 1 ? MouseButton::Middle
                              : MouseButton::Right;
  }
  return MouseReport::Event;
}

MouseReport ReadSgr(std::string_view params, bool press, MouseEvent& event) {
  int numbers[3] = {0, 0, 0};
  int which = 0;
  bool digit = false;
  for (const char c : params) {
    if (c == ';') {
      if (!digit || ++which > 2) return MouseReport::Dropped;
      digit = false;
    } else if (c >= '0' && c <= '9') {
      // Growth stops at the cap, so the largest value is 999999 and a long run of digits cannot
      // overflow.
      if (numbers[which] < NumberCap) numbers[which] = numbers[which] * 10 + (c - '0');
      digit = true;
    } else {
      return MouseReport::Dropped;
    }
  }
  if (which != 2 || !digit) return MouseReport::Dropped;
  return FromCode(numbers[0], numbers[1], numbers[2], press, event);
}

}  // namespace

MouseReport ReadMouseReport(std::string_view seq, MouseEvent& event) {
  if (seq.size() < 3 || seq[0] != '\x1b' || seq[1] != '[') return MouseReport::NotMouse;
  if (seq[2] == '<') {
    const char final = seq.back();
    if (final != 'M' && final != 'm') return MouseReport::NotMouse;
    return ReadSgr(seq.substr(3, seq.size() - 4), final == 'M', event);
  }
  if (seq.size() == 6 && seq[2] == 'M') {
    // Unsigned, since a byte above 127 would turn negative where char is signed.
    const auto value = [&](std::size_t i) { return static_cast<unsigned char>(seq[i]) - 32; };
    return FromCode(value(3), value(4), value(5), true, event);
  }
  return MouseReport::NotMouse;
}

}  // namespace platform::tty
