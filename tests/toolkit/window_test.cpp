/*
 * Checks how windows are sized, placed, framed and shadowed, and how the help line on the bottom
 * row is marked up and hidden. FitWindow and CentreWindow write the position and size into the
 * MenuHeader, while OpenWindow and the frame functions draw from it. OpenWindow also saves what it
 * covers, so one RestoreBlock closes the window. Expected colours mostly come from the toolkit's
 * palette by role; the shadow's 0x08 is fixed.
 */
#include "toolkit/window.h"

#include <string>

#include "toolkit_fixture.h"

namespace toolkit::testing {
namespace {

using platform::Cell;

class WindowTest : public ToolkitTest {};

TEST_F(WindowTest, OpenWindowDrawsFrameTitleAndShadowAndRestoresWithIt) {
  // A patterned background tells a shadowed cell, which keeps its character, from one drawn over
  // with a blank.
  tk.screen.FillBlock(1, 1, 80, 25, 0x07, 0xB1);
  MenuHeader w{10, 5, 20, 6, " Paths ", nullptr};
  OpenWindow(tk, w);
  Present();
  // The title ends right before the corner: one corner, 11 line characters, 7 of title and the
  // other corner fill the width of 20.
  const std::string top = "\xD5" + std::string(11, '\xCD') + " Paths \xB8";
  EXPECT_EQ(terminal.Text(10, 5, 20), top);
  EXPECT_EQ(terminal.Text(10, 6, 20), "\xB3" + std::string(18, ' ') + "\xB3");
  EXPECT_EQ(terminal.Text(10, 10, 20), "\xD4" + std::string(18, '\xCD') + "\xBE");
  const std::uint8_t frame = Role(toolkit::WindowFrame);
  const std::uint8_t title = Role(toolkit::WindowTitle);
  const std::uint8_t text = Role(toolkit::WindowText);
  EXPECT_EQ(AttrMap(10, 5, 21, {{'F', frame}, {'t', title}, {'S', 0x08}, {'.', 0x07}}),
            "FFFFFFFFFFFFtttttttF.");
  // Shadow row from x + 2 for width - 2 cells; column x + width from y + 1.
  EXPECT_EQ(AttrMap(10, 11, 21, {{'S', 0x08}, {'.', 0x07}}), "..SSSSSSSSSSSSSSSSSSS");
  EXPECT_EQ(AttrMap(30, 5, 1, {{'S', 0x08}, {'.', 0x07}}), ".");
  for (int row = 6; row <= 11; ++row) EXPECT_EQ(terminal.At(30, row), (Cell{0xB1, 0x08}));
  EXPECT_EQ(terminal.At(11, 6).attr, text);
  // A single call must undo window and shadow together, so the saved block reaches one column and
  // one row past the frame, to (30, 11).
  tk.screen.RestoreBlock();
  Present();
  for (int row = 5; row <= 11; ++row)
    EXPECT_EQ(terminal.Text(10, row, 21), std::string(21, '\xB1')) << row;
  EXPECT_EQ(AttrMap(10, 11, 21, {{'.', 0x07}}), std::string(21, '.'));
}

TEST_F(WindowTest, WindowTouchingTheRightEdgeHasOnlyItsShadowRow) {
  // Columns 61 to 80 are the frame itself. The shadow column would be 81, off the screen, and the
  // shadow row stops at column 80.
  MenuHeader w{61, 5, 20, 6, "", nullptr};
  OpenWindow(tk, w);
  Present();
  EXPECT_EQ(terminal.At(80, 6), (Cell{FrameVertical, Role(toolkit::WindowFrame)}));
  EXPECT_EQ(AttrMap(61, 11, 20, {{'S', 0x08}, {'.', 0x07}}), "..SSSSSSSSSSSSSSSSSS");
}

TEST_F(WindowTest, FitWindowCentresAndKeepsTheShadowOnScreen) {
  struct Case {
    int textLength, items;
    int x, y, width, height, labelWidth;
  };
  // Width is the longest label plus four and height the number of items plus four. For 12
  // characters and 6 items that is 16 by 10, at column (80 - 16) / 2 + 1 = 33 and row (25 - 10) /
  // 2 + 1 = 8, halves rounded down. A label of 90 caps the width at 79, which leaves a column for
  // the shadow, yet the returned label width stays 90.
  for (const Case& c : {Case{12, 6, 33, 8, 16, 10, 12}, Case{19, 1, 29, 11, 23, 5, 19},
                        Case{90, 1, 1, 11, 79, 5, 90}, Case{3, 10, 37, 6, 7, 14, 3}}) {
    std::string text(static_cast<std::size_t>(c.textLength), 'x');
    MenuItem items[MaxMenuItems + 1];
    for (int i = 0; i < c.items; ++i)
      items[i] = MenuItem{ItemLeft, 1, i == 0 ? text.c_str() : "", nullptr, nullptr};
    MenuHeader table{0, 0, 0, 0, "", items};
    EXPECT_EQ(FitWindow(tk, table), c.labelWidth);
    EXPECT_EQ(table.x, c.x);
    EXPECT_EQ(table.y, c.y);
    EXPECT_EQ(table.width, c.width);
    EXPECT_EQ(table.height, c.height);
  }
}

TEST_F(WindowTest, FitWindowWithMoreRowsThanFitStartsAtTheTop) {
  // Ten rows can't hold a full menu, so the height is capped at 9 and the last row is left for the
  // shadow.
  platform::VirtualTerminal small(40, 10);
  Toolkit kit(small);
  kit.screen.InitScreen(kit.host);
  MenuItem items[MaxMenuItems + 1];
  for (int i = 0; i < MaxMenuItems; ++i)
    items[i] = MenuItem{ItemLeft, 1, "label", nullptr, nullptr};
  MenuHeader table{0, 0, 0, 0, "", items};
  FitWindow(kit, table);
  EXPECT_EQ(table.y, 1);
  EXPECT_EQ(table.height, 9);
}

TEST_F(WindowTest, CentreWindowShortensToTheScreen) {
  MenuHeader a{5, 5, 40, 11, "", nullptr};
  CentreWindow(tk, a);
  EXPECT_EQ(a.x, 21);
  EXPECT_EQ(a.y, 8);
  // Here the cap is the full 80 by 25, with no room kept for a shadow, unlike in FitWindow. The
  // position passed in is ignored.
  MenuHeader b{5, 5, 100, 30, "", nullptr};
  CentreWindow(tk, b);
  EXPECT_EQ(b.x, 1);
  EXPECT_EQ(b.y, 1);
  EXPECT_EQ(b.width, 80);
  EXPECT_EQ(b.height, 25);
}

TEST_F(WindowTest, FrameLinesWipeTheTitle) {
  MenuHeader w{10, 5, 20, 6, " Options ", nullptr};
  DrawFrame(tk, w, Role(toolkit::WindowFrame));
  // Must come after DrawFrame: it draws the whole border again in its own colour, so the title in
  // the top line is lost.
  DrawFrameLines(tk, w, Role(toolkit::WindowLine));
  Present();
  EXPECT_EQ(terminal.Text(10, 5, 20), "\xD5" + std::string(18, '\xCD') + "\xB8");
  EXPECT_EQ(AttrMap(10, 5, 20, {{'L', Role(toolkit::WindowLine)}}), std::string(20, 'L'));
}

TEST_F(WindowTest, HelpLineMarkUp) {
  const std::uint8_t bar = 0x00;  // background of "Bottom.Text" (07h) in both nibbles
  struct Case {
    const char* text;
    std::string shown;
    std::string attrs;  // T text, K key, B bar
  };
  // A '$' switches to the key colour and the next '|' switches back, neither being shown. Outside
  // a key a '|' is plain text, inside one a further '$' is, and a key left open runs to the end of
  // the text.
  const Case cases[] = {
      {"<$Esc|> to exit", "<Esc> to exit", "TKKKTTTTTTTTT"},
      {"$F1| help", "F1 help", "KKTTTTT"},
      {"a|b $c$d|e", "a|b c$de", "TTTTKKKT"},
      {"open $run", "open run", "TTTTTKKK"},
      {"", "", ""},
      {nullptr, "", ""},
  };
  for (const Case& c : cases) {
    // Marks the row beforehand, so a cell that ShowHelpLine leaves untouched shows up, for empty
    // and null text too.
    tk.screen.FillBlock(1, 25, 80, 1, 0x4F, '#');
    ShowHelpLine(tk, c.text);
    Present();
    const std::string row = terminal.Row(25);
    EXPECT_EQ(row, c.shown + std::string(80 - c.shown.size(), ' ')) << c.text;
    std::string attrs = AttrMap(
        1, 25, 80, {{'K', Role(toolkit::BottomKey)}, {'T', Role(toolkit::BottomText)}, {'B', bar}});
    // Blank cells past the text are in the bar colour.
    EXPECT_EQ(attrs, c.attrs + std::string(80 - c.attrs.size(), 'B')) << c.text;
  }
}

TEST_F(WindowTest, HelpLineBarTakesTheTextBackgroundAndHidingBlanksIt) {
  // Changes the role before drawing, as the bar takes its colour from the palette: background 3 in
  // both halves makes 0x33 past the text.
  tk.palette[toolkit::BottomText] = 0x3E;
  ShowHelpLine(tk, "$Enter| to choose");
  Present();
  EXPECT_EQ(AttrAt(1, 25), Role(toolkit::BottomKey));
  EXPECT_EQ(AttrAt(6, 25), 0x3E);
  EXPECT_EQ(AttrAt(80, 25), 0x33);
  HideHelpLine(tk);
  Present();
  // Hiding changes only the attributes. The characters stay in the row, unseen because foreground
  // and background are both 0.
  EXPECT_EQ(terminal.Text(1, 25, 5), "Enter");
  EXPECT_EQ(AttrMap(1, 25, 80, {{'0', 0x00}}), std::string(80, '0'));
}

}  // namespace
}  // namespace toolkit::testing
