/*
 * Draws through a toolkit's screen, presents it, and reads characters, attributes and the cursor
 * back from a virtual terminal. Coordinates are column then row, counted from 1, so the last cell
 * of the fixture's screen is (80, 25). Drawing calls and the stack of saved blocks work on the
 * screen object; the tests call Present before they look at the terminal.
 */
#include <string>

#include "toolkit_fixture.h"

namespace toolkit::testing {
namespace {

using platform::Cell;

class ScreenTest : public ToolkitTest {};

TEST_F(ScreenTest, StartsBlankAndTakesItsSizeFromTheTerminal) {
  struct Case {
    int cols, rows;
    bool mono;
    std::uint16_t adapter;
  };
  for (const Case& c : {Case{80, 25, false, AdapterVga}, Case{80, 50, false, AdapterVga},
                        Case{132, 43, true, AdapterMono}}) {
    platform::VirtualTerminal term(c.cols, c.rows, c.mono);
    Toolkit kit(term);
    kit.screen.InitScreen(kit.host);
    EXPECT_EQ(kit.screen.ScreenCols, c.cols);
    EXPECT_EQ(kit.screen.ScreenRows, c.rows);
    EXPECT_EQ(kit.screen.AdapterClass, c.adapter);
    EXPECT_EQ(kit.screen.GetCursorKind(), CursorHidden);
    kit.screen.Present();
    // The bottom right cell is blank only if the whole grid, at this terminal's own size, was set
    // up.
    EXPECT_EQ(term.At(c.cols, c.rows), (Cell{' ', 0x07}));
    EXPECT_EQ(term.Cursor(), platform::CursorShape::Hidden);
  }
}

TEST_F(ScreenTest, PrimitivesClipAtTheRightAndBottomEdges) {
  Screen& s = tk.screen;
  // Ten characters from column 75 leave room for six, A to F in columns 75 to 80. G to J must be
  // dropped, not carried on to row 4.
  s.PutStringXY(75, 3, 0x1E, "ABCDEFGHIJ");
  s.PutCell(81, 4, 0x1E, 'X');
  s.PutCell(10, 26, 0x1E, 'X');
  s.PutHLine(78, 5, 10, 0x2F, '-');
  s.PutVLine(2, 23, 10, 0x2F, '|');
  // Of the five by five block only columns 79 and 80 of rows 24 and 25 are on the screen.
  s.FillBlock(79, 24, 5, 5, 0x4F, '#');
  // The formatted text has 12 characters and 11 columns are left from column 70, so the final 6 is
  // cut.
  s.PrintXY(70, 6, 0x07, "%s=%d", "value", 123456);
  Present();
  EXPECT_EQ(terminal.Text(75, 3, 6), "ABCDEF");
  EXPECT_EQ(terminal.Text(1, 4, 3), "   ") << "nothing wraps to the next row";
  EXPECT_EQ(terminal.Row(4), std::string(80, ' '));
  EXPECT_EQ(terminal.Text(78, 5, 3), "---");
  EXPECT_EQ(terminal.At(2, 25), (Cell{'|', 0x2F}));
  EXPECT_EQ(terminal.Text(79, 24, 2), "##");
  EXPECT_EQ(terminal.Text(79, 25, 2), "##");
  EXPECT_EQ(terminal.At(78, 24), (Cell{' ', 0x07}));
  EXPECT_EQ(terminal.Text(70, 6, 11), "value=12345");
}

TEST_F(ScreenTest, PaintBlockKeepsTheCharacters) {
  tk.screen.PutStringXY(10, 10, 0x1F, "frame");
  // Columns 9 to 12 are a blank and the letters "fra"; "me" in columns 13 and 14 keeps 0x1F.
  tk.screen.PaintBlock(9, 10, 4, 1, 0x08);
  Present();
  EXPECT_EQ(terminal.Text(10, 10, 5), "frame");
  EXPECT_EQ(AttrMap(9, 10, 6, {{'S', 0x08}, {'F', 0x1F}, {'T', 0x07}}), "SSSSFF");
}

TEST_F(ScreenTest, PrintXYFormatsAtMost255Characters) {
  // With 300 columns the right edge can't be what cuts the text: 290 characters go in, and column
  // 256 must still be blank.
  platform::VirtualTerminal wide(300, 2);
  Toolkit kit(wide);
  kit.screen.InitScreen(kit.host);
  kit.screen.PrintXY(1, 1, 0x07, "%s", std::string(290, 'x').c_str());
  kit.screen.Present();
  EXPECT_EQ(wide.Text(1, 1, 256), std::string(255, 'x') + " ");
}

TEST_F(ScreenTest, RestoreBlockGivesBackTheScreenExactly) {
  tk.screen.PutStringXY(5, 5, 0x1E, "under");
  // Covers columns 4 to 11 and rows 4 to 6, so the cells at (4, 4) and (11, 6) checked below are
  // its opposite corners.
  tk.screen.SaveBlock(4, 4, 8, 3);
  tk.screen.FillBlock(4, 4, 8, 3, 0x70, '#');
  EXPECT_EQ(tk.screen.SavedBlockCount(), 1);
  tk.screen.RestoreBlock();
  tk.screen.RestoreBlock();  // empty stack: nothing happens
  Present();
  EXPECT_EQ(terminal.At(5, 5), (Cell{'u', 0x1E}));
  EXPECT_EQ(terminal.At(4, 4), (Cell{' ', 0x07}));
  EXPECT_EQ(terminal.At(11, 6), (Cell{' ', 0x07}));
  EXPECT_EQ(tk.screen.SavedBlockCount(), 0);
}

TEST_F(ScreenTest, BlockWiderThanTheScreenRestoresOnlyTheOnScreenPart) {
  tk.screen.PutStringXY(71, 10, 0x1E, "0123456789");
  tk.screen.SaveBlock(71, 10, 11, 17);  // one column and one row past the edges
  // Overwrites the whole screen, so a cell that RestoreBlock doesn't bring back shows as '#'.
  tk.screen.FillBlock(1, 1, 80, 25, 0x70, '#');
  tk.screen.RestoreBlock();
  Present();
  EXPECT_EQ(terminal.Text(71, 10, 10), "0123456789");
  EXPECT_EQ(terminal.At(70, 10), (Cell{'#', 0x70})) << "outside the block";
  EXPECT_EQ(terminal.At(80, 25), (Cell{' ', 0x07}));
  EXPECT_EQ(terminal.At(1, 1), (Cell{'#', 0x70}));
}

TEST_F(ScreenTest, AFullStackSavesNothing) {
  for (int i = 0; i < MaxSavedBlocks; ++i) EXPECT_TRUE(tk.screen.SaveBlock(1, 1, 2, 2));
  tk.screen.PutCell(1, 1, 0x70, 'A');
  // The result is true although nothing is kept, so a caller can't tell a full stack from it; only
  // the count shows that no block was added.
  EXPECT_TRUE(tk.screen.SaveBlock(1, 1, 2, 2));
  EXPECT_EQ(tk.screen.SavedBlockCount(), MaxSavedBlocks);
  // The kept blocks were all saved before the 'A' was drawn, so the corner ends up blank again.
  tk.screen.RestoreAllBlocks();
  EXPECT_EQ(tk.screen.SavedBlockCount(), 0);
  Present();
  EXPECT_EQ(terminal.At(1, 1), (Cell{' ', 0x07}));
}

TEST_F(ScreenTest, CursorIsClampedAndPresentedWithItsShape) {
  Screen& s = tk.screen;
  s.SetCursorXY(200, 200);
  int x = 0, y = 0;
  s.GetCursorXY(x, y);
  EXPECT_EQ(x, 80);
  EXPECT_EQ(y, 25);
  s.SetCursorXY(79, 3);
  s.PutCharAtCursor('a', 0x21);
  s.PutCharAtCursor('b', 0x21);
  // The first call moves the cursor from column 79 to 80, where it stays after the second. This
  // one therefore overwrites the 'b', and the row ends in "ac".
  s.PutCharAtCursor('c', 0x21);  // stops at the last column
  s.SetCursorKind(CursorHalfBlock);
  Present();
  EXPECT_EQ(terminal.Text(79, 3, 2), "ac");
  EXPECT_EQ(terminal.CursorCol(), 80);
  EXPECT_EQ(terminal.CursorRow(), 3);
  EXPECT_EQ(terminal.Cursor(), platform::CursorShape::HalfBlock);
  s.SetCursorKind(CursorUnderline);
  Present();
  EXPECT_EQ(terminal.Cursor(), platform::CursorShape::Underline);
}

TEST_F(ScreenTest, BlinkModeReachesTheFrame) {
  struct Probe : platform::VirtualTerminal {
    // Starts as true so that the first check passes only if a frame really arrived with blink off.
    bool blink = true;
    void Present(const platform::Frame& f) override {
      blink = f.blink;
      VirtualTerminal::Present(f);
    }
  } probe;
  Toolkit kit(probe);
  kit.screen.InitScreen(kit.host);
  kit.screen.SetBlinkMode(false);
  kit.screen.Present();
  EXPECT_FALSE(probe.blink);
  kit.screen.SetBlinkMode(true);
  kit.screen.Present();
  EXPECT_TRUE(probe.blink);
}

}  // namespace
}  // namespace toolkit::testing
