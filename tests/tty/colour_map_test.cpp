// Every PC colour as a terminal shows it, foreground and background, read
// back through libvterm and compared with the fixed table.
#include <gtest/gtest.h>
#include <vterm.h>

#include <string>
#include <vector>

#include "platform/tty/screen_writer.h"
#include "tests/tty/pc_colours.h"

namespace platform::tty {
namespace {

constexpr int Cols = 80, Rows = 25;

struct Shown {
  int fg, bg;
  bool bold;
};

// Cell (row 0, column `pc`) has foreground `pc` on background 15 - `pc`,
// so that no cell is invisible.
std::vector<Shown> ShowAllColours(const char* term) {
  TerminalCaps caps;
  std::string error;
  EXPECT_TRUE(LoadTerminalCaps(term, true, false, caps, error)) << error;
  std::vector<Cell> grid(Cols * Rows, Cell{'x', 0x07});
  for (int pc = 0; pc < 16; ++pc)
    grid[static_cast<std::size_t>(pc)] = Cell{'x', static_cast<std::uint8_t>(pc | (15 - pc) << 4)};
  ScreenWriter writer(caps);
  std::string out = writer.EnterSequence();
  writer.Render(Frame{grid.data(), Cols, Rows, 1, 1, CursorShape::Hidden, false}, {Cols, Rows},
                out);

  VTerm* vt = vterm_new(Rows, Cols);
  vterm_set_utf8(vt, 1);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_reset(screen, 1);
  vterm_input_write(vt, out.data(), out.size());
  std::vector<Shown> shown;
  for (int pc = 0; pc < 16; ++pc) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen, VTermPos{0, pc}, &cell);
    auto index = [](const VTermColor& c) {
      return VTERM_COLOR_IS_INDEXED(&c) ? static_cast<int>(c.indexed.idx) : -1;
    };
    shown.push_back({index(cell.fg), index(cell.bg), cell.attrs.bold != 0});
  }
  vterm_free(vt);
  return shown;
}

TEST(PcColours, SixteenColourTerminalShowsEachAsItsTerminalColour) {
  const std::vector<Shown> shown = ShowAllColours("xterm-256color");
  for (int pc = 0; pc < 16; ++pc) {
    EXPECT_EQ(shown[pc].fg, TerminalColourOfPc[pc]) << "foreground " << pc;
    EXPECT_EQ(shown[pc].bg, TerminalColourOfPc[15 - pc]) << "background " << 15 - pc;
  }
}

// Eight colours: the bright half is the dark colour in bold, and a bright
// background is its dark colour.
TEST(PcColours, EightColourTerminalShowsTheBrightHalfBold) {
  const std::vector<Shown> shown = ShowAllColours("xterm");
  for (int pc = 0; pc < 16; ++pc) {
    EXPECT_EQ(shown[pc].fg, TerminalColourOfPc[pc & 7]) << "foreground " << pc;
    EXPECT_EQ(shown[pc].bold, pc >= 8) << "foreground " << pc;
    EXPECT_EQ(shown[pc].bg, TerminalColourOfPc[(15 - pc) & 7]) << "background " << 15 - pc;
  }
}

}  // namespace
}  // namespace platform::tty
