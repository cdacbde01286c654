// The text screen as a grid of cells ("cell memory"), the primitives that
// write into it, the stack of saved blocks and the text cursor.
//
// Positions are columns and rows counted from 1. No primitive writes a cell
// outside the screen. The grid reaches the terminal only through Present,
// which the keyboard calls before every key is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/host_info.h"
#include "platform/terminal.h"

namespace toolkit {

using platform::Cell;

inline constexpr int MaxSavedBlocks = 10;

// AdapterClass values.
inline constexpr std::uint16_t AdapterVga = 1;
inline constexpr std::uint16_t AdapterEga = 2;
inline constexpr std::uint16_t AdapterColour = 3;
inline constexpr std::uint16_t AdapterMono = 4;

// Cursor kinds.
inline constexpr std::uint8_t CursorHidden = 0;
inline constexpr std::uint8_t CursorUnderline = 1;
inline constexpr std::uint8_t CursorHalfBlock = 2;

struct SavedBlock {
  int x = 0, y = 0, width = 0, height = 0;
  std::unique_ptr<Cell[]> cells;
};

// Allocates the copy area of one saved block; null when memory is short
// (errno tells why). Replaceable so that the failure path can be exercised.
using BlockAllocator = std::unique_ptr<Cell[]> (*)(std::size_t count);
std::unique_ptr<Cell[]> AllocateBlockCells(std::size_t count);

class Screen {
 public:
  explicit Screen(platform::Terminal& terminal);

  // Size from the terminal, adapter class, empty stack, hidden cursor.
  void InitScreen(const platform::HostInfo& host);

  int ScreenCols = 80;
  int ScreenRows = 25;
  std::uint16_t AdapterClass = AdapterColour;

  void PutCell(int x, int y, std::uint8_t attr, std::uint8_t ch);
  void PutHLine(int x, int y, int length, std::uint8_t attr, std::uint8_t ch);
  void PutVLine(int x, int y, int length, std::uint8_t attr, std::uint8_t ch);
  void FillBlock(int x, int y, int width, int height, std::uint8_t attr, std::uint8_t ch);
  void PaintBlock(int x, int y, int width, int height, std::uint8_t attr);
  void PutStringXY(int x, int y, std::uint8_t attr, const char* text);
  void PrintXY(int x, int y, std::uint8_t attr, const char* format, ...)
      __attribute__((format(printf, 5, 6)));

  // Pushes a copy of the rectangle. False only when the copy could not be
  // allocated (the caller ends the program); a full stack saves nothing.
  bool SaveBlock(int x, int y, int width, int height);
  void RestoreBlock();
  int SavedBlockCount() const { return savedCount_; }
  // Restores every saved block, newest first (the fatal paths do this).
  void RestoreAllBlocks();
  // Every cell a space in 07h.
  void Clear();

  BlockAllocator allocateBlock = &AllocateBlockCells;
  // Called with errno when a copy area could not be allocated; the Toolkit
  // sets it to end the program. SaveBlock returns false if it comes back.
  std::function<void(int error)> onSaveBlockFailure;

  void GetCursorXY(int& x, int& y) const;
  void SetCursorXY(int x, int y);
  void SetCursorKind(std::uint8_t kind);
  std::uint8_t GetCursorKind() const { return cursorKind_; }
  void PutCharAtCursor(std::uint8_t ch, std::uint8_t attr);
  void SetBlinkMode(bool on);

  // The cell at (x, y); a blank cell outside the screen.
  Cell CellAt(int x, int y) const;

  // Shows the grid and the cursor on the terminal.
  void Present();
  platform::Terminal& terminal() { return terminal_; }

 private:
  platform::Terminal& terminal_;
  std::vector<Cell> cells_;
  SavedBlock saved_[MaxSavedBlocks];
  int savedCount_ = 0;
  int cursorX_ = 1, cursorY_ = 1;
  std::uint8_t cursorKind_ = CursorHidden;
  bool blink_ = true;
};

}  // namespace toolkit
