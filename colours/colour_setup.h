// The colour configuration screen behind the main menu's "Setup colors"
// entry, and its two pickers. They edit the palette stored in the working
// configuration record only; the palette in use stays as it is for the run.
#pragma once

#include <cstdint>

#include "toolkit/window.h"

namespace records {
struct ConfigRecord;
}

namespace colours {

// The handler of "Setup colors", bound to the working record whose palette
// it edits: runs the role list until Esc, Alt-R or Ctrl-S. `table` (the main
// menu, or null) is shown inactive meanwhile. Returns the key that ended the
// screen.
int ColorSetup(toolkit::Toolkit& tk, records::ConfigRecord& working, toolkit::MenuHeader* table,
               std::uint8_t action, std::uint8_t index, int labelWidth);

// Lets the user choose a cell in the 16 x 16 colour grid. Returns
// background * 16 + foreground, or the starting value on Esc.
std::uint8_t PickColor(toolkit::Toolkit& tk, std::uint8_t foreground, std::uint8_t background);

// Lets the user choose one of the 256 characters. Returns it, or `ch` on Esc.
std::uint8_t PickCharacter(toolkit::Toolkit& tk, std::uint8_t ch);

}  // namespace colours
