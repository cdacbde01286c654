// The main menu and its two value screens, Paths and Options.
#pragma once

#include <cstdint>

#include "toolkit/window.h"

namespace setup {

// Handler of the main menu's Paths (0), Options (1) and Information (4)
// entries: shows the main menu inactive while the chosen screen runs.
// Ignores the engine's draw calls. Returns the key that ended the screen.
int OpenSubMenu(toolkit::Toolkit& tk, toolkit::MenuHeader* table, std::uint8_t action,
                std::uint8_t index, int labelWidth);

// Handler of the three Options items: shows each value, and steps it on
// Enter.
int OptionFieldHandler(toolkit::Toolkit& tk, toolkit::MenuHeader* table, std::uint8_t action,
                       std::uint8_t index, int labelWidth);

// The value texts of the Options screen; each option's texts are of one
// width, so a new text covers the old one.
const char* KeepSummaryText(std::uint8_t value);  // as drawn
const char* LogLevelText(std::uint8_t logFlags);
const char* LogStyleText(std::uint8_t style);  // null above D'Bridge

}  // namespace setup
