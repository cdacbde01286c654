// Pictures of the text screen: a grid of cells (a code page 437 byte and a
// PC attribute each) rendered to SVG with the PC's 16 colours. Block and
// shade characters and the frame characters are drawn as shapes so that
// they join up whatever font the viewer has; every other character is text.
// The same grid always gives the same bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/terminal.h"
#include "platform/virtual/virtual_terminal.h"

namespace screenshot {

// The CGA/VGA text colours in BIOS order (6 is brown, not dark yellow).
inline constexpr std::array<std::uint32_t, 16> PcColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// Pixels per cell; 10 x 20 keeps every coordinate of the shapes whole.
inline constexpr int CellWidth = 10;
inline constexpr int CellHeight = 20;

struct Grid {
  int cols = 0;
  int rows = 0;
  std::vector<platform::Cell> cells;  // row by row
  int cursorCol = 1;                  // counted from 1
  int cursorRow = 1;
  platform::CursorShape cursor = platform::CursorShape::Hidden;

  const platform::Cell& At(int col, int row) const {  // counted from 0
    return cells[static_cast<std::size_t>(row * cols + col)];
  }
};

struct SvgOptions {
  bool showCursor = false;
  std::string title;  // the picture's <title>, for screen readers
};

// The last frame the terminal was given, with its cursor.
Grid GridFrom(const platform::VirtualTerminal& terminal);

// The picture, a complete SVG document. Attribute bit 7 is a bright
// background (VARNCFG runs with blinking off).
std::string RenderSvg(const Grid& grid, const SvgOptions& options = {});

}  // namespace screenshot
