/*
 * Runs the selection loop over a 16 x 16 grid whose cells are numbered 0 to 255, with the row in
 * the high four bits and the column in the low four. PickInGrid holds the position, draws the
 * markers and calls the caller's sample function before each read. Keys go through MoveInGrid,
 * which changes the position; clicks become key strings that are pushed for the same loop to read.
 * The grid itself must already be on the screen, since only the markers are drawn here.
 */
#include "colours/picker_grid.h"

#include "toolkit/keys.h"
#include "toolkit/pointer.h"
#include "toolkit/toolkit.h"

namespace colours {

// Cells are two columns wide with the character in the second, hence the offset of 4 + 2 * column:
// column 5 has its marker at window.x + 14.
void DrawMarkers(toolkit::Toolkit& tk, const toolkit::MenuHeader& window, int column, int row) {
  // Yellow on the window's background.
  const std::uint8_t attr = static_cast<std::uint8_t>((tk.Attr(toolkit::WindowText) & 0xF0) | 0x0E);
  tk.screen.PutCell(window.x + 4 + 2 * column, window.y + 1, attr, ColumnMarker);
  tk.screen.PutCell(window.x + 2, window.y + 2 + row, attr, RowMarker);
}

void EraseColumnMarker(toolkit::Toolkit& tk, const toolkit::MenuHeader& window, int column) {
  const std::uint8_t hidden = toolkit::BackgroundOnly(tk.Attr(toolkit::WindowText));
  tk.screen.PutCell(window.x + 4 + 2 * column, window.y + 1, hidden, ColumnMarker);
}

void EraseRowMarker(toolkit::Toolkit& tk, const toolkit::MenuHeader& window, int row) {
  const std::uint8_t hidden = toolkit::BackgroundOnly(tk.Attr(toolkit::WindowText));
  tk.screen.PutCell(window.x + 2, window.y + 2 + row, hidden, RowMarker);
}

bool MoveInGrid(toolkit::Toolkit& tk, const toolkit::MenuHeader& window, std::uint8_t byte,
                int& column, int& row) {
  switch (byte) {
    case toolkit::ScanLeft:
    case toolkit::ScanRight:
      // The marker is erased before the coordinate changes, as its place is computed from the old
      // value.
      EraseColumnMarker(tk, window, column);
      // Left from column 0 gives (0 - 1 + 16) & 0x0F = 15.
      column = Wrap16(column, byte == toolkit::ScanLeft ? -1 : 1);
      return true;
    case toolkit::ScanUp:
    case toolkit::ScanDown:
      EraseRowMarker(tk, window, row);
      row = Wrap16(row, byte == toolkit::ScanUp ? -1 : 1);
      return true;
    default:
      return false;
  }
}

namespace {

// A click on a cell of the grid (its character or the blank before it):
// the arrows straight to it (not round the edge), then Enter.
std::string KeysForClick(const toolkit::MenuHeader& window, const toolkit::KeyOrClick& in,
                         int column, int row) {
  if (!toolkit::ClickIn(in, window.x + 3, window.y + 2, 32, 16)) return {};
  // Both halves of a cell give the same column: window.x + 13 and window.x + 14 both lead to 5.
  // From column 2 that takes three Rights.
  const int toColumn = (in.col - window.x - 3) / 2;
  const int toRow = in.row - window.y - 2;
  const std::string keys = toColumn >= column
                               ? toolkit::ExtendedKeys(toolkit::ScanRight, toColumn - column)
                               : toolkit::ExtendedKeys(toolkit::ScanLeft, column - toColumn);
  // The sideways keys go first, because Enter ends the loop.
  return keys + toolkit::MoveThenEnter(row, toRow);
}

}  // namespace

bool PickInGrid(toolkit::Toolkit& tk, const toolkit::MenuHeader& window, std::uint8_t& cell,
                const std::function<void(std::uint8_t cell)>& showSample) {
  int column = cell & 0x0F;
  int row = cell >> 4;
  for (;;) {
    DrawMarkers(tk, window, column, row);
    showSample(static_cast<std::uint8_t>(16 * row + column));
    const toolkit::KeyOrClick in = toolkit::ReadKeyOrClick(tk, toolkit::Wheel::Ignored);
    if (in.click) {
      tk.PushPointedKeys(KeysForClick(window, in, column, row));
      continue;
    }
    const std::uint8_t byte = in.key.code;
    if (MoveInGrid(tk, window, byte, column, row)) continue;
    if (byte == toolkit::KeyEnter) {
      // The caller's cell is written only here, so Esc leaves it as it was.
      cell = static_cast<std::uint8_t>(16 * row + column);
      return true;
    }
    if (byte == toolkit::KeyEsc) return false;
  }
}

}  // namespace colours
