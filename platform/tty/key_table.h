// The escape sequences terminals send for the PC's extended keys.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace platform::tty {

struct KeySequence {
  std::string_view bytes;
  std::uint8_t scanCode;
};

// Sequences of xterm, tmux/screen, the Linux console, rxvt and PuTTY.
std::span<const KeySequence> CommonKeySequences();

// The PC scan code of Alt with this letter or digit (either case), or 0.
std::uint8_t AltScanCode(std::uint8_t ch);

}  // namespace platform::tty
