/*
 * Works out where boxes go and draws them. FitWindow and CentreWindow write the geometry into the
 * record, and the drawing routines then read it from there. OpenBox saves what lies beneath before
 * it paints, so one RestoreBlock on the screen closes the box again.
 */
#include "toolkit/window.h"

#include <algorithm>
#include <cstring>

#include "toolkit/menu_items.h"
#include "toolkit/toolkit.h"

namespace toolkit {

namespace {

// The lines run between the corners: x = 10 and width 20 put corners in columns 10 and 29 and the
// line in 11 to 28.
void DrawFrameOnly(Screen& screen, const MenuHeader& w, std::uint8_t attr) {
  const int right = w.x + w.width - 1;
  const int bottom = w.y + w.height - 1;
  screen.PutCell(w.x, w.y, attr, FrameTopLeft);
  screen.PutCell(right, w.y, attr, FrameTopRight);
  screen.PutCell(w.x, bottom, attr, FrameBottomLeft);
  screen.PutCell(right, bottom, attr, FrameBottomRight);
  screen.PutHLine(w.x + 1, w.y, w.width - 2, attr, FrameHorizontal);
  screen.PutHLine(w.x + 1, bottom, w.width - 2, attr, FrameHorizontal);
  screen.PutVLine(w.x, w.y + 1, w.height - 2, attr, FrameVertical);
  screen.PutVLine(right, w.y + 1, w.height - 2, attr, FrameVertical);
}

}  // namespace

void DrawFrame(Toolkit& tk, const MenuHeader& window, std::uint8_t attr) {
  DrawFrameOnly(tk.screen, window, attr);
  if (window.title == nullptr || window.title[0] == '\0') return;
  const int length = static_cast<int>(std::strlen(window.title));
  // The title ends right before the top right corner.
  tk.screen.PutStringXY(window.x + window.width - 1 - length, window.y, tk.Attr(WindowTitle),
                        window.title);
}

void DrawFrameLines(Toolkit& tk, const MenuHeader& window, std::uint8_t attr) {
  DrawFrameOnly(tk.screen, window, attr);
}

// The size is cut to the screen first, since the position depends on it: width 40 on 80 columns
// starts at 21, leaving 20 free on each side.
void CentreWindow(Toolkit& tk, MenuHeader& window) {
  const Screen& s = tk.screen;
  window.width = static_cast<std::int16_t>(std::min<int>(window.width, s.ScreenCols));
  window.height = static_cast<std::int16_t>(std::min<int>(window.height, s.ScreenRows));
  window.x = static_cast<std::int16_t>(std::max((s.ScreenCols - window.width) / 2 + 1, 1));
  window.y = static_cast<std::int16_t>(std::max((s.ScreenRows - window.height) / 2 + 1, 1));
}

// Adds 4 to the longest text and to the item count. Three items of up to 20 characters on 80 by 25
// give width 24, height 7, x = 29, y = 10. A longest text of 90 gives x = 1 and width 79, yet 90
// is still returned.
int FitWindow(Toolkit& tk, MenuHeader& table) {
  const Screen& s = tk.screen;
  const int n = CountItems(table);
  int longest = 0;
  for (int i = 0; i < n; ++i) longest = std::max(longest, ItemTextLength(table.items[i]));

  // Shortened so that the shadow column and row stay on the screen.
  int x = std::max((s.ScreenCols - (longest + 4)) / 2 + 1, 1);
  int width = std::min(longest + 4, s.ScreenCols - x);
  int y = std::max((s.ScreenRows - (n + 4)) / 2 + 1, 1);
  int height = std::min(n + 4, s.ScreenRows - y);
  table.x = static_cast<std::int16_t>(x);
  table.y = static_cast<std::int16_t>(y);
  table.width = static_cast<std::int16_t>(width);
  table.height = static_cast<std::int16_t>(height);
  return longest;
}

void OpenWindow(Toolkit& tk, MenuHeader& window) {
  OpenBox(tk, window, tk.Attr(WindowText), tk.Attr(WindowFrame));
}

void OpenBox(Toolkit& tk, MenuHeader& window, std::uint8_t textAttr, std::uint8_t frameAttr) {
  // An x of 0 marks a record not yet placed; once fitted, it keeps its geometry for later calls.
  if (window.x == 0) FitWindow(tk, window);
  Screen& s = tk.screen;
  // One column and row more than the box, so that the shadow is saved too.
  s.SaveBlock(window.x, window.y, window.width + 1, window.height + 1);
  s.FillBlock(window.x, window.y, window.width, window.height, textAttr, ' ');
  // Only attributes change, so text under the shadow stays readable. A box at (10, 5), 20 wide and
  // 6 high, shades columns 12 to 29 of row 11, then column 30 from row 6 to 11.
  if (window.y + window.height <= s.ScreenRows)
    s.PaintBlock(window.x + 2, window.y + window.height, window.width - 2, 1, ShadowAttr);
  if (window.x + window.width <= s.ScreenCols)
    s.PaintBlock(window.x + window.width, window.y + 1, 1, window.height, ShadowAttr);
  DrawFrame(tk, window, frameAttr);
}

}  // namespace toolkit
