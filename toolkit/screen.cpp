/*
 * Keeps the screen as one row-by-row array of character and attribute pairs and clips everything
 * drawn to its edges. The fill, string and restore routines all write through PutCell, so its
 * bounds check covers them, and reads go through CellAt. SaveBlock and RestoreBlock work as a
 * stack over the same array. Cursor and blink settings are merely recorded until Present hands
 * them over with the grid. InitScreen comes before drawing, because it replaces the array and
 * empties the stack.
 */
#include "toolkit/screen.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <new>

namespace toolkit {

namespace {

constexpr Cell BlankCell{' ', 0x07};

// Negative sides count as 0 before the cast, which would otherwise turn them into huge sizes: -2
// by 5 gives 0 cells.
std::size_t Area(int width, int height) {
  return static_cast<std::size_t>(std::max(width, 0)) *
         static_cast<std::size_t>(std::max(height, 0));
}

platform::CursorShape ShapeOf(std::uint8_t kind) {
  switch (kind) {
    case CursorUnderline:
      return platform::CursorShape::Underline;
    case CursorHalfBlock:
      return platform::CursorShape::HalfBlock;
    default:
      return platform::CursorShape::Hidden;
  }
}

}  // namespace

// The nothrow form yields null instead of an exception, which is what SaveBlock tests for.
std::unique_ptr<Cell[]> AllocateBlockCells(std::size_t count) {
  return std::unique_ptr<Cell[]>(new (std::nothrow) Cell[count]);
}

Screen::Screen(platform::Terminal& terminal)
    : terminal_(terminal), cells_(Area(ScreenCols, ScreenRows), BlankCell) {}

void Screen::InitScreen(const platform::HostInfo& host) {
  (void)host;  // the terminal reports the size whatever the host
  const platform::Size size = terminal_.GetSize();
  // The fallbacks keep both sides at 1 or more, as the clamping in SetCursorXY requires.
  ScreenCols = size.cols > 0 ? size.cols : 80;
  ScreenRows = size.rows > 0 ? size.rows : 25;
  AdapterClass = terminal_.IsMonochrome() ? AdapterMono : AdapterVga;
  cells_.assign(Area(ScreenCols, ScreenRows), BlankCell);
  // Saved blocks are dropped, not restored: their positions belong to the grid just replaced.
  for (SavedBlock& block : saved_) block = SavedBlock{};
  savedCount_ = 0;
  cursorX_ = 1;
  cursorY_ = 1;
  SetCursorKind(CursorHidden);
}

void Screen::PutCell(int x, int y, std::uint8_t attr, std::uint8_t ch) {
  if (x < 1 || y < 1 || x > ScreenCols || y > ScreenRows) return;
  // With 80 columns, x = 3 and y = 2 give index 1 * 80 + 2 = 82.
  cells_[static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(ScreenCols) +
         static_cast<std::size_t>(x - 1)] = Cell{ch, attr};
}

void Screen::PutHLine(int x, int y, int length, std::uint8_t attr, std::uint8_t ch) {
  FillBlock(x, y, length, 1, attr, ch);
}

void Screen::PutVLine(int x, int y, int length, std::uint8_t attr, std::uint8_t ch) {
  FillBlock(x, y, 1, length, attr, ch);
}

// The right and bottom edges come from the unclipped start, so a block beginning off the screen
// loses its hidden part instead of shifting: x = -1 with width 5 fills columns 1 to 3. A width or
// height of 0 or less draws nothing.
void Screen::FillBlock(int x, int y, int width, int height, std::uint8_t attr, std::uint8_t ch) {
  const int right = std::min(x + width - 1, ScreenCols);
  const int bottom = std::min(y + height - 1, ScreenRows);
  for (int row = std::max(y, 1); row <= bottom; ++row)
    for (int col = std::max(x, 1); col <= right; ++col) PutCell(col, row, attr, ch);
}

void Screen::PaintBlock(int x, int y, int width, int height, std::uint8_t attr) {
  const int right = std::min(x + width - 1, ScreenCols);
  const int bottom = std::min(y + height - 1, ScreenRows);
  for (int row = std::max(y, 1); row <= bottom; ++row)
    for (int col = std::max(x, 1); col <= right; ++col)
      PutCell(col, row, attr, CellAt(col, row).ch);
}

// Characters left of column 1 are used up without being shown, so "ABCD" at x = -1 puts C in
// column 1. Text never wraps to the next row.
void Screen::PutStringXY(int x, int y, std::uint8_t attr, const char* text) {
  if (text == nullptr) return;
  for (int col = x; *text != '\0' && col <= ScreenCols; ++col, ++text)
    PutCell(col, y, attr, static_cast<std::uint8_t>(*text));
}

void Screen::PrintXY(int x, int y, std::uint8_t attr, const char* format, ...) {
  char text[256];  // at most 255 characters are shown
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (n < 0) return;
  PutStringXY(x, y, attr, text);
}

bool Screen::SaveBlock(int x, int y, int width, int height) {
  if (savedCount_ >= MaxSavedBlocks) return true;
  // Cleared so that an allocator that fails without setting errno reports 0, not a stale error.
  errno = 0;
  std::unique_ptr<Cell[]> copy = allocateBlock(Area(width, height));
  if (!copy) {
    // Copied at once, since later library calls may change errno.
    const int error = errno;
    if (onSaveBlockFailure) onSaveBlockFailure(error);
    return false;
  }
  SavedBlock& block = saved_[savedCount_];
  block.x = x;
  block.y = y;
  block.width = std::max(width, 0);
  block.height = std::max(height, 0);
  block.cells = std::move(copy);
  for (int r = 0; r < block.height; ++r)
    for (int c = 0; c < block.width; ++c)
      block.cells[static_cast<std::size_t>(r * block.width + c)] = CellAt(x + c, y + r);
  // Counted only when the copy is complete, so a failed allocation leaves the stack as it was for
  // the hook to unwind.
  ++savedCount_;
  return true;
}

// Blocks come back in reverse order because a newer one may hold cells drawn over an older one's
// area. An empty stack is left alone.
void Screen::RestoreBlock() {
  if (savedCount_ == 0) return;
  SavedBlock& block = saved_[--savedCount_];
  // Cells beyond the screen's edges were never copied; PutCell skips them.
  for (int r = 0; r < block.height; ++r)
    for (int c = 0; c < block.width; ++c) {
      const Cell cell = block.cells[static_cast<std::size_t>(r * block.width + c)];
      PutCell(block.x + c, block.y + r, cell.attr, cell.ch);
    }
  // Frees the copy now, not when the slot is next used.
  block = SavedBlock{};
}

void Screen::RestoreAllBlocks() {
  while (savedCount_ > 0) RestoreBlock();
}

void Screen::Clear() { FillBlock(1, 1, ScreenCols, ScreenRows, BlankCell.attr, BlankCell.ch); }

void Screen::GetCursorXY(int& x, int& y) const {
  x = cursorX_;
  y = cursorY_;
}

void Screen::SetCursorXY(int x, int y) {
  cursorX_ = std::clamp(x, 1, ScreenCols);
  cursorY_ = std::clamp(y, 1, ScreenRows);
}

void Screen::SetCursorKind(std::uint8_t kind) { cursorKind_ = kind; }

// In the last column the cursor stays put, so the next character overwrites this one.
void Screen::PutCharAtCursor(std::uint8_t ch, std::uint8_t attr) {
  PutCell(cursorX_, cursorY_, attr, ch);
  SetCursorXY(cursorX_ + 1, cursorY_);
}

void Screen::SetBlinkMode(bool on) { blink_ = on; }

Cell Screen::CellAt(int x, int y) const {
  if (x < 1 || y < 1 || x > ScreenCols || y > ScreenRows) return BlankCell;
  return cells_[static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(ScreenCols) +
                static_cast<std::size_t>(x - 1)];
}

void Screen::Present() {
  platform::Frame frame;
  // Points at the live grid, not at a copy.
  frame.cells = cells_.data();
  frame.cols = ScreenCols;
  frame.rows = ScreenRows;
  frame.cursorCol = cursorX_;
  frame.cursorRow = cursorY_;
  frame.cursor = ShapeOf(cursorKind_);
  frame.blink = blink_;
  terminal_.Present(frame);
}

}  // namespace toolkit
