// The seam between the screen toolkit and whatever shows its cells.
//
// The toolkit keeps the whole screen as a grid of cells (a code page 437
// byte and a PC attribute each) and hands it to a Terminal before every key
// is read. A Terminal turns key presses into the PC's byte form: an ordinary
// key is its character byte, an extended key is 0 followed by its scan code.
// Mouse reports come in order among the keys, never as key bytes.
#pragma once

#include <cstdint>

#include "platform/mouse_event.h"

namespace platform {

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

enum class CursorShape : std::uint8_t { Hidden = 0, Underline = 1, HalfBlock = 2 };

// One picture of the screen: cols x rows cells, row by row, and the cursor.
struct Frame {
  const Cell* cells = nullptr;
  int cols = 0;
  int rows = 0;
  int cursorCol = 1;  // counted from 1
  int cursorRow = 1;  // counted from 1
  CursorShape cursor = CursorShape::Hidden;
  bool blink = false;  // attribute bit 7 blinks instead of brightening the background
};

struct Size {
  int cols = 0;
  int rows = 0;
};

// Returned by ReadByte when no key can ever come again (the terminal is gone,
// or a scripted test ran out of keys).
inline constexpr int NoMoreInput = -1;
// Returned by ReadByte when a mouse report is next; TakeMouse gives it.
inline constexpr int MouseInput = -2;

class Terminal {
 public:
  virtual ~Terminal() = default;

  // The size of the screen in cells, as found when the terminal was opened.
  virtual Size GetSize() const = 0;
  // True where the terminal stands in for a monochrome adapter (text mode 7).
  virtual bool IsMonochrome() const = 0;
  // Shows the frame. Called before every key is read.
  virtual void Present(const Frame& frame) = 0;
  // The next key byte (0..255), waiting as long as it takes, or NoMoreInput,
  // or MouseInput.
  virtual int ReadByte() = 0;
  // The mouse report ReadByte announced with MouseInput.
  virtual MouseEvent TakeMouse() { return {}; }
  // Hands the terminal back in the modes it was found in, its screen blank
  // (for a child program), and takes it again; after Resume the next
  // Present repaints every cell.
  virtual bool Suspend() = 0;
  virtual bool Resume() = 0;
  // Puts the terminal back as it was found, for good. Safe to call twice.
  virtual void Shutdown() = 0;
};

}  // namespace platform
