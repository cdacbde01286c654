// PickCharacter: all 256 characters in a 16 x 16 grid.
#include <cstring>

#include "colours/colour_setup.h"
#include "colours/picker_grid.h"
#include "toolkit/dialog_window.h"
#include "toolkit/keys.h"
#include "toolkit/toolkit.h"

namespace colours {
namespace {

void DrawGrid(toolkit::Toolkit& tk, const toolkit::MenuHeader& window) {
  const std::uint8_t attr = tk.Attr(toolkit::WindowText);
  for (int r = 0; r < 16; ++r) {
    for (int c = 0; c < 16; ++c) {
      tk.screen.PrintXY(window.x + 3 + 2 * c, window.y + 2 + r, attr, c == 15 ? " %c " : " %c",
                        16 * r + c);
    }
  }
}

// Character 0 has no glyph: its sample is an empty stretch, so that no
// earlier sample stays behind.
void ShowSample(toolkit::Toolkit& tk, std::uint8_t ch) {
  tk.screen.PutHLine(tk.screen.ScreenCols - SampleFromRight, tk.screen.ScreenRows, SampleWidth,
                     0x07, ch == 0 ? ' ' : ch);
}

}  // namespace

std::uint8_t PickCharacter(toolkit::Toolkit& tk, std::uint8_t ch) {
  const toolkit::DialogWindow box(
      tk, {.x = 4, .y = 5, .width = 38, .height = 20, .title = " BG Character "});
  const toolkit::MenuHeader& window = box.window;
  toolkit::ShowHelpLine(tk, "Select a character. <$Enter|> to accept. <$Esc|> to cancel.");
  DrawGrid(tk, window);

  std::uint8_t chosen = ch;
  const bool accepted =
      PickInGrid(tk, window, chosen, [&tk](std::uint8_t cell) { ShowSample(tk, cell); });
  return accepted ? chosen : ch;
}

}  // namespace colours
