// The Information window: product, version, build date and what start-up
// found out about the host.
#pragma once

#include <cstdint>

#include "toolkit/window.h"

namespace colours {

// The window's table. The menu engine writes geometry into it, so every
// run (or every opening) builds its own; it points into itself and is
// therefore neither copied nor moved.
struct InfoWindow {
  InfoWindow();
  InfoWindow(const InfoWindow&) = delete;
  InfoWindow& operator=(const InfoWindow&) = delete;

  toolkit::MenuItem items[2];
  toolkit::MenuHeader header;
};

// MenuHandler of the window's one (disabled) item: draws the whole content
// on the engine's draw call. Ignores its arguments and returns 0.
int InfoScreen(toolkit::Toolkit& tk, toolkit::MenuHeader* table, std::uint8_t action,
               std::uint8_t index, int labelWidth);

// What the main menu's "Information" entry runs once the main menu is shown
// inactive: centres the window, runs it until a key and returns that key.
std::uint8_t RunInfoWindow(toolkit::Toolkit& tk, InfoWindow& window);

}  // namespace colours
