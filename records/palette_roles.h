// The 22 palette bytes of VARN.CFG by the names the colour screen gives
// them, and the palette a new VARN.CFG stores on a colour screen. Byte 0 is
// the character that fills the work area, the others are text attributes.
#pragma once

#include <cstdint>

#include "records/config_record.h"

namespace records {

inline constexpr const char* PaletteRoleNames[PaletteSize] = {
    "BG character",    "Background",  "Header.Frame",    "Header.Text",  "Bottom.Line",
    "Bottom.Text",     "Bottom.Key",  "Error.Frame",     "Error.Text",   "Help.Frame",
    "Help.Title",      "Help.Text",   "Help.Found",      "Window.Frame", "Window.Title",
    "Window.Line",     "Window.Text", "Window.Disabled", "Window.Key",   "Window.Data",
    "Window.Selected", "Input data"};

inline constexpr std::uint8_t ColourDefaultPalette[PaletteSize] = {
    0xB1, 0x07, 0x71, 0x71, 0x01, 0x07, 0x0E, 0x70, 0x70, 0x1B, 0x8A,
    0x17, 0x20, 0x0B, 0x1E, 0x03, 0x07, 0x08, 0x0E, 0x03, 0x71, 0x21};

}  // namespace records
