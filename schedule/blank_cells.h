// Blanking what a field showed before its editor draws over fewer cells: a
// value read from a file may be wider than the editor (a 16-character name,
// a three-digit day) and would otherwise show its tail beside the edit.
#pragma once

#include "toolkit/toolkit.h"

namespace schedule {

// Writes blanks over `width` cells from (x, y), keeping each cell's attribute.
inline void BlankCells(toolkit::Toolkit& tk, int x, int y, int width) {
  for (int i = 0; i < width; ++i) tk.screen.PutCell(x + i, y, tk.screen.CellAt(x + i, y).attr, ' ');
}

}  // namespace schedule
