#pragma once

#include <cstdint>

#include "toolkit/window.h"

namespace toolkit {

// Runs a menu table. Returns 27 (Esc), 13 (Enter on an exit entry) or, in a
// menu with nothing selectable, the first key byte read.
std::uint8_t RunMenu(Toolkit& tk, MenuHeader& table);

}  // namespace toolkit
