// A terminal for tests: the last presented frame can be read back, keys are
// scripted. Running out of scripted keys is a test failure, never a hang.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal.h"

namespace platform {

class VirtualTerminal : public Terminal {
 public:
  explicit VirtualTerminal(int cols = 80, int rows = 25, bool monochrome = false);

  // Key bytes in the two-byte form, queued in order.
  void PushKeys(std::string_view bytes);
  void PushKey(std::uint8_t byte);
  void PushExtended(std::uint8_t scanCode);  // 0, then the scan code
  // A mouse report, queued among the keys.
  void PushMouse(const MouseEvent& event);
  std::size_t PendingKeys() const { return keys_.size(); }

  // What ReadByte does once the script is used up. By default it reports
  // the fact on the error output and aborts the process.
  std::function<int()> onExhausted;

  // The last presented frame (positions counted from 1).
  Cell At(int x, int y) const;
  std::string Text(int x, int y, int length) const;  // characters only
  std::string Row(int y) const;
  int CursorCol() const { return cursorCol_; }
  int CursorRow() const { return cursorRow_; }
  CursorShape Cursor() const { return cursor_; }
  // Whether attribute bit 7 blinks in the last frame (else it brightens the
  // background).
  bool Blink() const { return blink_; }
  int PresentCount() const { return presents_; }
  bool Suspended() const { return suspended_; }
  bool ShutDown() const { return shutdown_; }

  Size GetSize() const override { return {cols_, rows_}; }
  bool IsMonochrome() const override { return monochrome_; }
  void Present(const Frame& frame) override;
  int ReadByte() override;
  MouseEvent TakeMouse() override { return mouse_; }
  bool Suspend() override;
  bool Resume() override;
  void Shutdown() override { shutdown_ = true; }

 private:
  int cols_, rows_;
  bool monochrome_;
  std::vector<Cell> cells_;
  std::deque<int> keys_;  // key bytes, and MouseInput for each report in mice_
  std::deque<MouseEvent> mice_;
  MouseEvent mouse_;  // the report ReadByte announced last
  int cursorCol_ = 1, cursorRow_ = 1;
  CursorShape cursor_ = CursorShape::Hidden;
  bool blink_ = false;
  int presents_ = 0;
  bool suspended_ = false;
  bool shutdown_ = false;
};

}  // namespace platform
