// Pointing at what a screen shows. A click stands for the keys that would do
// the same on that screen: the screen works them out and queues them
// (Toolkit::PushPointedKeys), and then acts on them as on typed keys. The
// right button is Esc everywhere (Toolkit::ReadInput), and the wheel is Up
// and Down where a menu or list has the bar.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/keys.h"

namespace toolkit {

// A key press, or a click of the left button at (col, row).
struct KeyOrClick {
  KeyPress key;
  bool click = false;
  int col = 0;
  int row = 0;
  std::int64_t timeMs = 0;  // when the click arrived
};

enum class Wheel { Ignored, UpDown };

// The next key press or click. The wheel is the Up and Down keys where
// `wheel` says so; elsewhere it does nothing, and is not returned.
KeyOrClick ReadKeyOrClick(Toolkit& tk, Wheel wheel);

// True when the click lies in the block of `cols` x `rows` cells at (x, y).
inline bool ClickIn(const KeyOrClick& in, int x, int y, int cols, int rows = 1) {
  return in.click && in.col >= x && in.col < x + cols && in.row >= y && in.row < y + rows;
}

// `n` presses of the extended key `scan`.
std::string ExtendedKeys(std::uint8_t scan, int n);

// The keys that move a bar from row `from` to row `to` one row at a time
// (Down or Up); and those keys followed by Enter.
std::string BarSteps(int from, int to);
std::string MoveThenEnter(int from, int to);

// Two clicks on one target count as a double click when the second comes
// within this many milliseconds of the first.
inline constexpr int DoubleClickMs = 500;

// The clicks of one screen, told apart into first and second clicks.
class ClickPairs {
 public:
  // True when this click on `target` is the second of a double click; a
  // third one starts a new pair.
  bool Second(int target, std::int64_t timeMs) {
    const bool second = armed_ && target == target_ && timeMs - atMs_ <= DoubleClickMs;
    armed_ = !second;
    target_ = target;
    atMs_ = timeMs;
    return second;
  }

 private:
  bool armed_ = false;
  int target_ = -1;
  std::int64_t atMs_ = 0;
};

}  // namespace toolkit
