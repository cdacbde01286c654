// What the colour and character pickers share: the two markers beside their
// 16 x 16 grids and the moves over them.
#pragma once

#include <cstdint>
#include <functional>

#include "toolkit/window.h"

namespace colours {

inline constexpr std::uint8_t ColumnMarker = 0x19;  // down arrow, above the column
inline constexpr std::uint8_t RowMarker = 0x1A;     // right arrow, before the row

// The pickers' sample: 22 cells of the bottom row from column ScreenCols - 21
// (the last one lies beyond the right edge and is cut).
inline constexpr int SampleWidth = 22;
inline constexpr int SampleFromRight = 21;

// Steps a grid coordinate by -1 or +1, wrapping between 0 and 15.
inline int Wrap16(int value, int step) { return (value + step + 16) & 0x0F; }

// Draws the column marker over column `column` and the row marker before
// row `row` of the grid of `window`.
void DrawMarkers(toolkit::Toolkit& tk, const toolkit::MenuHeader& window, int column, int row);
// Hides one marker again in the window's blank background.
void EraseColumnMarker(toolkit::Toolkit& tk, const toolkit::MenuHeader& window, int column);
void EraseRowMarker(toolkit::Toolkit& tk, const toolkit::MenuHeader& window, int row);

// Moves (column, row) for one key code (toolkit::ReadKeyCode: a capital K
// moves like Left); false when the code is not a move. Erases the marker
// that moves away first.
bool MoveInGrid(toolkit::Toolkit& tk, const toolkit::MenuHeader& window, std::uint8_t byte,
                int& column, int& row);

// A picker's loop over its grid, starting on the cell 16 * row + column:
// the markers and `showSample(cell)` after every move, until Enter (true,
// the chosen cell in `cell`) or Esc (false). Other keys do nothing.
bool PickInGrid(toolkit::Toolkit& tk, const toolkit::MenuHeader& window, std::uint8_t& cell,
                const std::function<void(std::uint8_t cell)>& showSample);

}  // namespace colours
