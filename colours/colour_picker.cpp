// PickColor: the 16 x 16 grid of attributes, rows by background.
#include "colours/colour_setup.h"
#include "colours/picker_grid.h"
#include "toolkit/dialog_window.h"
#include "toolkit/keys.h"
#include "toolkit/toolkit.h"

namespace colours {
namespace {

// Each cell takes two screen columns, a blank and the sample character, both in the attribute b *
// 16 + f. For b = 1 and f = 14 that is 0x1E, drawn from window.x + 31 on line window.y + 3. The
// last column adds a trailing blank.
void DrawGrid(toolkit::Toolkit& tk, const toolkit::MenuHeader& window) {
  for (int b = 0; b < 16; ++b) {
    for (int f = 0; f < 16; ++f) {
      const char* sample = f == 15 ? " \x04 " : " \x04";
      tk.screen.PutStringXY(window.x + 3 + 2 * f, window.y + 2 + b,
                            static_cast<std::uint8_t>(b * 16 + f), sample);
    }
  }
}

// The three-digit field keeps the text at 22 cells for every value from 0 to 255. That equals
// SampleWidth, so ClearSample covers all of it.
void ShowSample(toolkit::Toolkit& tk, int value) {
  tk.screen.PrintXY(tk.screen.ScreenCols - SampleFromRight, tk.screen.ScreenRows,
                    static_cast<std::uint8_t>(value), "  Color sample [%03d]  ", value);
}

// The help line's bar colour: the background of "Bottom.Text" in both halves.
void ClearSample(toolkit::Toolkit& tk) {
  const std::uint8_t bar = toolkit::BackgroundOnly(tk.Attr(toolkit::BottomText));
  tk.screen.FillBlock(tk.screen.ScreenCols - SampleFromRight, tk.screen.ScreenRows, SampleWidth, 1,
                      bar, ' ');
}

}  // namespace

// Packs both halves into one cell number, which PickInGrid splits again: background 1 and
// foreground 14 give 30, so row 1, column 14. The masks keep larger arguments inside the grid.
std::uint8_t PickColor(toolkit::Toolkit& tk, std::uint8_t foreground, std::uint8_t background) {
  const toolkit::DialogWindow box(
      tk, {.x = 42, .y = 4, .width = 38, .height = 20, .title = " Colors "});
  const toolkit::MenuHeader& window = box.window;
  toolkit::ShowHelpLine(tk, "Select a color. <$Enter|> to accept. <$Esc|> to cancel.");
  DrawGrid(tk, window);

  // Rows by background, columns by foreground.
  const std::uint8_t start =
      static_cast<std::uint8_t>((background & 0x0F) * 16 + (foreground & 0x0F));
  std::uint8_t chosen = start;
  const bool accepted =
      PickInGrid(tk, window, chosen, [&tk](std::uint8_t cell) { ShowSample(tk, cell); });
  ClearSample(tk);
  return accepted ? chosen : start;
}

}  // namespace colours
