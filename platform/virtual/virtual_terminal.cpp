/*
 * Keeps a screen and an input script in memory: Present copies a frame into the cells that At,
 * Text and Row read back, and ReadByte takes the queued input in order.
 */
#include "platform/virtual/virtual_terminal.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

VirtualTerminal::VirtualTerminal(int cols, int rows, bool monochrome)
    : cols_(cols),
      rows_(rows),
      monochrome_(monochrome),
      cells_(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows)) {}

void VirtualTerminal::PushKeys(std::string_view bytes) {
  // Through uint8_t a byte above 127 stays positive even where char is signed: E1h is queued as
  // 225, not -31.
  for (char c : bytes) keys_.push_back(static_cast<std::uint8_t>(c));
}

void VirtualTerminal::PushKey(std::uint8_t byte) { keys_.push_back(byte); }

void VirtualTerminal::PushExtended(std::uint8_t scanCode) {
  keys_.push_back(0);
  keys_.push_back(scanCode);
}

void VirtualTerminal::PushMouse(const MouseEvent& event) {
  // Each marker queued here has its report in `mice_`, in the same order; ReadByte takes both off
  // together.
  keys_.push_back(MouseInput);
  mice_.push_back(event);
}

Cell VirtualTerminal::At(int x, int y) const {
  if (x < 1 || y < 1 || x > cols_ || y > rows_) return Cell{};
  return cells_[static_cast<std::size_t>((y - 1) * cols_ + (x - 1))];
}

std::string VirtualTerminal::Text(int x, int y, int length) const {
  std::string text;
  // Past the right edge At gives a default cell, so the text does not run on into the next row.
  for (int i = 0; i < length; ++i) text.push_back(static_cast<char>(At(x + i, y).ch));
  return text;
}

std::string VirtualTerminal::Row(int y) const { return Text(1, y, cols_); }

void VirtualTerminal::Present(const Frame& frame) {
  ++presents_;
  for (int y = 1; y <= rows_; ++y) {
    for (int x = 1; x <= cols_; ++x) {
      Cell c{};
      // A smaller frame leaves default cells around it and a larger one is cut off. The source
      // index steps by the frame's width, the target by `cols_`.
      if (x <= frame.cols && y <= frame.rows)
        c = frame.cells[static_cast<std::size_t>((y - 1) * frame.cols + (x - 1))];
      cells_[static_cast<std::size_t>((y - 1) * cols_ + (x - 1))] = c;
    }
  }
  cursorCol_ = frame.cursorCol;
  cursorRow_ = frame.cursorRow;
  cursor_ = frame.cursor;
  blink_ = frame.blink;
}

int VirtualTerminal::ReadByte() {
  if (keys_.empty()) {
    // The handler's result is returned as it is, without touching `mouse_`.
    if (onExhausted) return onExhausted();
    std::fputs("virtual terminal: the test ran out of scripted keys\n", stderr);
    std::abort();
  }
  const int b = keys_.front();
  keys_.pop_front();
  if (b == MouseInput) {
    // Set before the marker is returned, so that TakeMouse then gives the report belonging to it.
    mouse_ = mice_.front();
    mice_.pop_front();
  }
  return b;
}

bool VirtualTerminal::Suspend() {
  suspended_ = true;
  return true;
}

bool VirtualTerminal::Resume() {
  suspended_ = false;
  return true;
}

}  // namespace platform
