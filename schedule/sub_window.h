// A window the entry editor opens over the list window: the list window is
// dimmed while it is open and gets its frame and title back when it closes.
#pragma once

#include "toolkit/keys.h"
#include "toolkit/screen.h"
#include "toolkit/toolkit.h"
#include "toolkit/window.h"

namespace schedule {

class SubWindow {
 public:
  SubWindow(toolkit::Toolkit& tk, const toolkit::MenuHeader& parent, int x, int y, int width,
            int height, const char* title)
      : tk_(tk), parent_(parent) {
    window.x = static_cast<std::int16_t>(x);
    window.y = static_cast<std::int16_t>(y);
    window.width = static_cast<std::int16_t>(width);
    window.height = static_cast<std::int16_t>(height);
    window.title = title;
    toolkit::DrawFrameLines(tk_, parent_, tk_.Attr(toolkit::WindowLine));
    if (x == 0) toolkit::CentreWindow(tk_, window);
    toolkit::OpenWindow(tk_, window);
  }
  ~SubWindow() {
    tk_.screen.RestoreBlock();
    toolkit::DrawFrame(tk_, parent_, tk_.Attr(toolkit::WindowFrame));
  }
  SubWindow(const SubWindow&) = delete;
  SubWindow& operator=(const SubWindow&) = delete;

  // Paints `cells` cells from column x + 1 of window row `row`.
  void Bar(int row, int cells, toolkit::ColorRole role) {
    tk_.screen.PaintBlock(window.x + 1, window.y + row, cells, 1, tk_.Attr(role));
  }
  void Text(int column, int row, toolkit::ColorRole role, const char* text) {
    tk_.screen.PutStringXY(window.x + column, window.y + row, tk_.Attr(role), text);
  }

  toolkit::MenuHeader window;

 private:
  toolkit::Toolkit& tk_;
  const toolkit::MenuHeader& parent_;
};

// Where a bar over rows 0 to `last` goes on Up and Down (each wrapping
// around), Home and End; -1 for any other key byte.
inline int BarMove(std::uint8_t key, int current, int last) {
  switch (key) {
    case toolkit::ScanUp:
      return current == 0 ? last : current - 1;
    case toolkit::ScanDown:
      return current == last ? 0 : current + 1;
    case toolkit::ScanHome:
      return 0;
    case toolkit::ScanEnd:
      return last;
    default:
      return -1;
  }
}

// One key as the small windows read it: a 0 byte is followed by the scan code,
// and the window acts on that one byte.
inline std::uint8_t ReadKeyByte(toolkit::Toolkit& tk) {
  std::uint8_t key = tk.ReadKey();
  return key == 0 ? tk.ReadKey() : key;
}

}  // namespace schedule
