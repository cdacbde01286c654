// The main menu and its two value screens, Paths and Options.
#pragma once

#include <cstdint>

#include "toolkit/window.h"

namespace setup {

struct MenuTables;
struct SetupState;

// Handler of the main menu's Paths (0), Options (1) and Information (4)
// entries, bound to the run's tables: shows the main menu inactive while
// the chosen screen runs. Ignores the engine's draw calls. Returns the key
// that ended the screen.
int OpenSubMenu(toolkit::Toolkit& tk, MenuTables& menus, toolkit::MenuHeader* table,
                std::uint8_t action, std::uint8_t index, int labelWidth);

// Handler of the three Options items, bound to the setup core's state:
// shows each value of the working record, and steps it on Enter.
int OptionFieldHandler(toolkit::Toolkit& tk, SetupState& state, toolkit::MenuHeader* table,
                       std::uint8_t action, std::uint8_t index, int labelWidth);

// The value texts of the Options screen; each option's texts are of one
// width, so a new text covers the old one.
const char* KeepSummaryText(std::uint8_t value);  // as drawn
const char* LogLevelText(std::uint8_t logFlags);
const char* LogStyleText(std::uint8_t style);  // null above D'Bridge

}  // namespace setup
