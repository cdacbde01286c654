// Guards for the windows the screens open over one another: whatever a
// window saved is restored, and an inactive parent shown active again, on
// every way out of the scope that opened it.
#pragma once

#include <cstdint>

#include "toolkit/palette.h"
#include "toolkit/window.h"

namespace toolkit {

// Shows `window` inactive (its frame in "Window.Line", no title) while the
// guard lives and active again (frame in "Window.Frame" with its title)
// afterwards. A null window is left alone.
class InactiveFrame {
 public:
  InactiveFrame(Toolkit& tk, const MenuHeader* window);
  ~InactiveFrame();
  InactiveFrame(const InactiveFrame&) = delete;
  InactiveFrame& operator=(const InactiveFrame&) = delete;

 private:
  Toolkit& tk_;
  const MenuHeader* window_;
};

// A window open while the guard lives: `parent` (if any) goes inactive,
// the window opens with its shadow over what it saves (centred first when
// its x is 0, width and height kept), and on destruction the saved block
// comes back and the parent is active again.
class DialogWindow : private InactiveFrame {  // the parent: first shown, last restored
 public:
  DialogWindow(Toolkit& tk, const MenuHeader& record, const MenuHeader* parent = nullptr);
  ~DialogWindow();
  DialogWindow(const DialogWindow&) = delete;
  DialogWindow& operator=(const DialogWindow&) = delete;

  // Paints `cells` cells from column x + 1 of window row `row`.
  void Bar(int row, int cells, ColorRole role);
  // `text` from column x + `column` of window row `row`.
  void Text(int column, int row, ColorRole role, const char* text);
  // Moves a bar over window rows `firstRow` to `firstRow` + `last` (`cells`
  // wide) as BarMove says: the row it leaves goes back to "Window.Text" and
  // `current` changes. False for a key that moves nothing.
  bool MoveBar(std::uint8_t key, int& current, int last, int firstRow, int cells);
  // The next key code, as ReadKeyCode gives it, for a bar over window rows
  // `firstRow` to `firstRow` + `last` that stands on `current`: the wheel
  // is Up and Down, a click on one of those rows inside the frame is the
  // Up or Down presses to it and Enter, any other click nothing.
  std::uint8_t ReadBarKey(int current, int last, int firstRow);

  MenuHeader window;  // where the window lies once open

 private:
  Toolkit& tk_;
};

// Where a bar over rows 0 to `last` goes on Up and Down (each wrapping
// around), Home and End; -1 for any other key code.
int BarMove(std::uint8_t key, int current, int last);

}  // namespace toolkit
