#include <cstdint>

#include "toolkit/toolkit.h"
#include "toolkit/window.h"

namespace toolkit {

void ShowHelpLine(Toolkit& tk, const char* text) {
  Screen& s = tk.screen;
  const std::uint8_t plain = tk.Attr(BottomText);
  const std::uint8_t key = tk.Attr(BottomKey);
  // The blank part shows as a bar in the background colour of the text.
  const std::uint8_t bar = BackgroundOnly(plain);
  s.FillBlock(1, s.ScreenRows, s.ScreenCols, 1, bar, ' ');
  if (text == nullptr) return;

  // "$" opens a highlighted run and "|" closes it; the markers take no cell.
  // A "$" inside a run and a "|" outside one are ordinary characters, and a
  // run left open goes on to the end of the text.
  bool highlighted = false;
  int col = 1;
  for (const char* p = text; *p != '\0' && col <= s.ScreenCols; ++p) {
    if (!highlighted && *p == '$') {
      highlighted = true;
    } else if (highlighted && *p == '|') {
      highlighted = false;
    } else {
      s.PutCell(col++, s.ScreenRows, highlighted ? key : plain, static_cast<std::uint8_t>(*p));
    }
  }
}

void HideHelpLine(Toolkit& tk) {
  Screen& s = tk.screen;
  s.PaintBlock(1, s.ScreenRows, s.ScreenCols, 1, HiddenAttr);
}

}  // namespace toolkit
