/*
 * Opens a window over its parent and puts both back when the guard goes out of scope. The base
 * class draws the parent inactive before the window opens, and its destructor redraws the parent's
 * frame only after the saved block has come back. ReadBarKey() turns clicks into queued keys,
 * BarMove() picks the next row, and MoveBar() clears the old row but leaves the new one unpainted.
 */
#include "toolkit/dialog_window.h"

#include "toolkit/keys.h"
#include "toolkit/pointer.h"
#include "toolkit/toolkit.h"

namespace toolkit {

InactiveFrame::InactiveFrame(Toolkit& tk, const MenuHeader* window) : tk_(tk), window_(window) {
  if (window_ != nullptr) DrawFrameLines(tk_, *window_, tk_.Attr(WindowLine));
}

InactiveFrame::~InactiveFrame() {
  if (window_ != nullptr) DrawFrame(tk_, *window_, tk_.Attr(WindowFrame));
}

DialogWindow::DialogWindow(Toolkit& tk, const MenuHeader& record, const MenuHeader* parent)
    : InactiveFrame(tk, parent), window(record), tk_(tk) {
  if (window.x == 0) CentreWindow(tk_, window);
  OpenWindow(tk_, window);
}

DialogWindow::~DialogWindow() { tk_.screen.RestoreBlock(); }

void DialogWindow::Bar(int row, int cells, ColorRole role) {
  tk_.screen.PaintBlock(window.x + 1, window.y + row, cells, 1, tk_.Attr(role));
}

void DialogWindow::Text(int column, int row, ColorRole role, const char* text) {
  tk_.screen.PutStringXY(window.x + column, window.y + row, tk_.Attr(role), text);
}

bool DialogWindow::MoveBar(std::uint8_t key, int& current, int last, int firstRow, int cells) {
  const int next = BarMove(key, current, last);
  if (next < 0) return false;
  // Cleared while `current` still names the old row; with last 4, Up from row 0 then moves it to
  // 4.
  Bar(firstRow + current, cells, WindowText);
  current = next;
  return true;
}

std::uint8_t DialogWindow::ReadBarKey(int current, int last, int firstRow) {
  for (;;) {
    const KeyOrClick in = ReadKeyOrClick(tk_, Wheel::UpDown);
    if (!in.click) return in.key.code;
    // With window y 5 and firstRow 2, a click on screen row 9 means bar row 2.
    if (ClickIn(in, window.x + 1, window.y + firstRow, window.width - 2, last + 1))
      tk_.PushPointedKeys(MoveThenEnter(current, in.row - window.y - firstRow));
  }
}

int BarMove(std::uint8_t key, int current, int last) {
  switch (key) {
    case ScanUp:
      return current == 0 ? last : current - 1;
    case ScanDown:
      return current == last ? 0 : current + 1;
    case ScanHome:
      return 0;
    case ScanEnd:
      return last;
    default:
      return -1;
  }
}

}  // namespace toolkit
