// How a PC attribute byte looks on a terminal: the colours and renditions
// of one cell, and the SGR parameters that switch from one look to another.
#pragma once

#include <cstdint>
#include <string>

#include "platform/tty/capabilities.h"

namespace platform::tty {

struct TextStyle {
  int fg = -1;  // terminal colour number, -1 the terminal's default
  int bg = -1;
  bool bold = false;
  bool underline = false;
  bool blink = false;
  bool reverse = false;
  bool invisible = false;  // the cell shows as a blank
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// The PC's colour number (blue bit 0, red bit 2) as an ANSI one (red bit 0).
constexpr int AnsiColour(int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2) | (pc & 8); }

// The look of `attr` on a terminal with `colours` colours (0: monochrome);
// `blink` says whether attribute bit 7 blinks or brightens the background.
TextStyle StyleOf(std::uint8_t attr, bool blink, int colours);

// Appends the SGR sequence that turns `from` into `to` (nothing when equal).
// `from` null: the current look is unknown, everything is set afresh.
void AppendStyleChange(const TextStyle* from, const TextStyle& to, int colours, std::string& out);

}  // namespace platform::tty
