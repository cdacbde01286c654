// InfoScreen: the content of the Information window.
#include "colours/info_screen.h"

#include <cstdio>
#include <cstring>

#include "colours/info_text.h"
#include "toolkit/menu.h"
#include "toolkit/menu_items.h"
#include "toolkit/toolkit.h"
#include "version/build_stamp.h"
#include "version/version.h"

namespace colours {
namespace {

// The row is an absolute screen row, so callers add window.y. The length in bytes serves as the
// width, which holds for one-byte characters.
void PutCentred(toolkit::Toolkit& tk, const toolkit::MenuHeader& window, int row, std::uint8_t attr,
                const char* text) {
  const int length = static_cast<int>(std::strlen(text));
  tk.screen.PutStringXY(toolkit::CentredColumn(window, length), row, attr, text);
}

// Three bars stand between two rows of half blocks, 0xDC (lower half) above and 0xDF (upper half)
// below. The frame's left and right columns are left out, hence x + 1 and width - 2.
void DrawBanner(toolkit::Toolkit& tk, const toolkit::MenuHeader& window, std::uint8_t edge) {
  const int left = window.x + 1;
  const int width = window.width - 2;
  tk.screen.FillBlock(left, window.y + 4, width, 1, edge, 0xDC);
  tk.screen.PaintBlock(left, window.y + 5, width, 1, 0x40);
  tk.screen.PaintBlock(left, window.y + 6, width, 1, 0x70);
  tk.screen.PaintBlock(left, window.y + 7, width, 1, 0x10);
  tk.screen.FillBlock(left, window.y + 8, width, 1, edge, 0xDF);
}

}  // namespace

InfoWindow::InfoWindow() {
  items[0].kind = toolkit::ItemEntry;
  items[0].enabled = 0;
  items[0].text = "";
  items[0].help = "Press a key to continue.";
  items[0].handler = InfoScreen;
  header.width = 76;
  header.height = 15;
  header.title = " Information ";
  header.items = items;
}

int InfoScreen(toolkit::Toolkit& tk, toolkit::MenuHeader* table, std::uint8_t /*action*/,
               std::uint8_t /*index*/, int /*labelWidth*/) {
  // All positions come from the table's geometry, so without one nothing can be drawn.
  if (table == nullptr) return 0;
  const toolkit::MenuHeader& window = *table;
  // Keeps only the background half, so that each line can add its own foreground: a window
  // attribute of 0x17 gives 0x10, and the title then uses 0x1B.
  const std::uint8_t b = tk.Attr(toolkit::WindowText) & 0xF0;
  const bool monochrome = tk.terminal.IsMonochrome();

  // A longer text is cut to 79 characters plus the terminating zero.
  char title[80];
  std::snprintf(title, sizeof title, "%s %s - %s.", ProductName, version::Text(),
                ProductDescription);
  char built[80];
  std::snprintf(built, sizeof built, "This version was compiled on %s at %s", version::BuildDate(),
                version::BuildTime());
  const std::string host = HostLine(tk.host);

  PutCentred(tk, window, window.y + 2, b | 0x0B, title);
  PutCentred(tk, window, window.y + 3, b | 0x0A, SecondLine);
  if (!monochrome) DrawBanner(tk, window, b);
  // Must follow DrawBanner, whose middle bar lies on this row and would repaint the text as 0x70.
  PutCentred(tk, window, window.y + 6, monochrome ? 0x07 : 0x71, BannerLine);
  PutCentred(tk, window, window.y + 9, b | 0x07, FourthLine);
  PutCentred(tk, window, window.y + 10, b | 0x07, built);
  PutCentred(tk, window, window.y + 12, b | 0x0D, host.c_str());
  return 0;
}

// Centring comes first because InfoScreen takes its positions from the header when RunMenu has it
// draw.
std::uint8_t RunInfoWindow(toolkit::Toolkit& tk, InfoWindow& window) {
  toolkit::CentreWindow(tk, window.header);
  return toolkit::RunMenu(tk, window.header);
}

}  // namespace colours
