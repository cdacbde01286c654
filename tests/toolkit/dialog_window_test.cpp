// The dialog kit: a window over its parent that every way out of its scope
// closes, the bar's moves, the key reader and the notice box.
#include "toolkit/dialog_window.h"

#include <string>
#include <vector>

#include "toolkit/keys.h"
#include "toolkit/prompt.h"
#include "toolkit_fixture.h"

namespace toolkit::testing {
namespace {

using platform::Cell;

class DialogWindowTest : public ToolkitTest {
 protected:
  DialogWindowTest() {
    tk.screen.FillBlock(1, 1, 80, 25, 0x07, 0xB1);
    OpenWindow(tk, parent);
  }
  std::vector<Cell> Cells() {
    Present();
    std::vector<Cell> cells;
    for (int y = 1; y <= 25; ++y)
      for (int x = 1; x <= 80; ++x) cells.push_back(terminal.At(x, y));
    return cells;
  }

  // Opens a child over the parent and leaves by a return from inside its
  // loop on Esc, as the small windows do.
  int RunChild(const MenuHeader& record) {
    DialogWindow box(tk, record, &parent);
    box.Text(2, 2, WindowText, "inside");
    for (;;) {
      const std::uint8_t key = ReadKeyCode(tk);
      if (key == KeyEsc) return box.window.x;
    }
  }

  MenuHeader parent{.x = 5, .y = 3, .width = 40, .height = 12, .title = " Parent "};
};

TEST_F(DialogWindowTest, TheParentIsInactiveWhileTheChildIsOpenAndAllComesBack) {
  const std::vector<Cell> before = Cells();
  std::string parentTop, childRow;
  std::uint8_t parentFrame = 0, shadow = 0;
  terminal.onExhausted = [&] {
    parentTop = terminal.Text(5, 3, 40);
    parentFrame = terminal.At(5, 3).attr;
    childRow = terminal.Text(20, 12, 12);
    shadow = terminal.At(32, 12).attr;
    return KeyEsc;
  };
  terminal.PushKeys("x");
  EXPECT_EQ(RunChild({.x = 20, .y = 10, .width = 12, .height = 5, .title = " C "}), 20);
  // While open: the parent's top line without its title, in "Window.Line";
  // the child with its text and its shadow column.
  EXPECT_EQ(parentTop, "\xD5" + std::string(38, '\xCD') + "\xB8");
  EXPECT_EQ(parentFrame, Role(WindowLine));
  EXPECT_EQ(childRow, "\xB3 inside   \xB3");
  EXPECT_EQ(shadow, 0x08);
  // Closed: every cell as before, the parent's title back in its colours.
  EXPECT_EQ(Cells(), before);
  EXPECT_EQ(terminal.Text(36, 3, 8), " Parent ");
  EXPECT_EQ(terminal.At(5, 3).attr, Role(WindowFrame));
}

TEST_F(DialogWindowTest, AWindowWithoutAPlaceIsCentredKeepingItsSize) {
  terminal.PushKeys("\x1b");
  EXPECT_EQ(RunChild({.width = 10, .height = 11, .title = ""}), 36);
  {
    DialogWindow box(tk, {.width = 10, .height = 11, .title = ""});
    EXPECT_EQ(box.window.y, 8);
    EXPECT_EQ(box.window.width, 10);
    EXPECT_EQ(box.window.height, 11);
  }
}

TEST(BarMoveTest, MovesOverRowsZeroToLast) {
  const struct {
    std::uint8_t key;
    int current, expected;
  } cases[] = {{ScanUp, 2, 1},    {ScanUp, 0, 4},    {ScanDown, 2, 3},
               {ScanDown, 4, 0},  {ScanHome, 3, 0},  {ScanEnd, 1, 4},
               {ScanLeft, 2, -1}, {ScanPgDn, 2, -1}, {KeyEnter, 2, -1}};
  for (const auto& c : cases)
    EXPECT_EQ(BarMove(c.key, c.current, 4), c.expected) << int(c.key) << " from " << c.current;
}

TEST_F(DialogWindowTest, MovingTheBarGivesTheRowItLeavesBackToTheText) {
  DialogWindow box(tk, {.x = 20, .y = 6, .width = 12, .height = 8, .title = ""});
  int current = 0;
  box.Bar(2 + current, 5, WindowSelected);
  EXPECT_TRUE(box.MoveBar(ScanUp, current, 3, 2, 5));  // wraps to the last row
  EXPECT_EQ(current, 3);
  box.Bar(2 + current, 5, WindowSelected);
  EXPECT_FALSE(box.MoveBar('x', current, 3, 2, 5));
  EXPECT_EQ(current, 3);
  Present();
  const std::initializer_list<std::pair<char, std::uint8_t>> legend = {{'B', Role(WindowSelected)},
                                                                       {'t', Role(WindowText)}};
  EXPECT_EQ(AttrMap(21, 8, 6, legend), "tttttt") << "the row left";
  EXPECT_EQ(AttrMap(21, 11, 6, legend), "BBBBBt") << "the row reached";
}

TEST_F(DialogWindowTest, AKeyPressSaysWhetherItWasExtended) {
  terminal.PushExtended(ScanLeft);
  terminal.PushKeys("K");
  terminal.PushExtended(ScanF10);
  const KeyPress left = ReadKeyPress(tk);
  const KeyPress letter = ReadKeyPress(tk);
  EXPECT_EQ(left.code, 0x4B);
  EXPECT_TRUE(left.extended);
  EXPECT_EQ(letter.code, 'K');
  EXPECT_FALSE(letter.extended);
  EXPECT_EQ(ReadKeyCode(tk), 0x44);
  EXPECT_EQ(terminal.PendingKeys(), 0u);
}

TEST_F(DialogWindowTest, ANoticeShowsItsLinesLeftAlignedAndAnyKeyClosesIt) {
  std::string first, second, help;
  terminal.onExhausted = [&] {
    first = terminal.Text(33, 12, 15);
    second = terminal.Text(33, 13, 15);
    help = terminal.Text(1, 25, 10);
    return 0;  // an extended key
  };
  terminal.PushKeys("");
  ShowNotice(tk, {"Line one", "Second line"});
  EXPECT_EQ(terminal.PendingKeys(), 0u);
  // 11 + 4 columns wide, centred: from column 33; lines at x + 2.
  EXPECT_EQ(first, "\xB3 Line one    \xB3");
  EXPECT_EQ(second, "\xB3 Second line \xB3");
  EXPECT_EQ(help, std::string(10, ' '));
}

}  // namespace
}  // namespace toolkit::testing
