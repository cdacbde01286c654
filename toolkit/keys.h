// Key bytes as ReadKey hands them out. An extended key is the byte 0 followed
// by its scan code (platform/scan_codes.h, named alike here).
#pragma once

#include <cstdint>

#include "platform/scan_codes.h"

namespace toolkit {

using namespace platform::scan_codes;

inline constexpr std::uint8_t KeyEnter = 0x0D;
inline constexpr std::uint8_t KeyCtrlEnter = 0x0A;
inline constexpr std::uint8_t KeyEsc = 0x1B;
inline constexpr std::uint8_t KeyBackspace = 0x08;
inline constexpr std::uint8_t KeyTab = 0x09;
inline constexpr std::uint8_t KeyCtrlS = 0x13;

class Toolkit;

// One key press: a character, or an extended key's scan code (both of its
// bytes read).
struct KeyPress {
  std::uint8_t code = 0;
  bool extended = false;
};
KeyPress ReadKeyPress(Toolkit& tk);

// The byte the prompt boxes, pickers and small windows act on: the
// character, or an extended key's scan code. The two are deliberately not
// told apart there (a capital K moves a picker like Left).
std::uint8_t ReadKeyCode(Toolkit& tk);

}  // namespace toolkit
