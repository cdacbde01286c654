// A colour chosen on the colour screen is saved in VARN.CFG and is in use
// from the next start on, not before.
#include "shell_session.h"

namespace e2e {
namespace {

using testing_support::Cell;

// Every cell of the screen, with its colours.
std::vector<Cell> Look(VarncfgSession& session) {
  session.Screen();
  std::vector<Cell> cells;
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) cells.push_back(session.Pty().At(row, col));
  return cells;
}

// The first row of the work area (row 5 of 25).
constexpr int WorkAreaRow = 4;
constexpr int Blue = 4, Yellow = 11;  // as the terminal's palette numbers them

TEST(ColoursE2eTest, AChangedColourIsSavedAndUsedAtTheNextStart) {
  VarncfgSession session("colours");
  session.WriteConfig();
  session.Start();
  ASSERT_TRUE(session.WaitFor("Setup colors")) << session.Screen();
  session.Keys("Down Down Down");
  ASSERT_TRUE(session.WaitFor("Color palette for VARNCFG to use."));
  const std::vector<Cell> firstLook = Look(session);
  const Cell firstWorkArea = session.Pty().At(WorkAreaRow, 0);
  EXPECT_NE(firstWorkArea.bg, Blue);

  session.Keys("Enter");  // Setup colors
  ASSERT_TRUE(session.WaitFor("Colors take effect upon next run.")) << session.Screen();
  session.Keys("Down Enter");  // "Background": 07h
  ASSERT_TRUE(session.WaitFor("Color sample [007]")) << session.Screen();
  session.Keys("Right Right Right Right Right Right Right Down");
  ASSERT_TRUE(session.WaitFor("Color sample [030]")) << session.Screen();
  session.Keys("Enter");
  ASSERT_TRUE(session.WaitForGone("Color sample")) << session.Screen();
  session.Keys("Escape");
  ASSERT_TRUE(session.WaitFor("Color palette for VARNCFG to use."));
  // This run keeps its colours.
  EXPECT_TRUE(Look(session) == firstLook);

  session.Keys("Escape");
  ASSERT_TRUE(session.WaitFor("Save changes (Y/N)?")) << session.Screen();
  session.Keys("y");
  ASSERT_EQ(session.WaitForExit(), 0);
  EXPECT_EQ(session.ReadConfig().palette[toolkit::Background], 0x1E);

  session.Start();
  ASSERT_TRUE(session.WaitFor("Setup colors")) << session.Screen();
  // The work area is now drawn yellow on blue.
  session.Screen();
  for (int col : {0, 40, 79}) {
    const Cell workArea = session.Pty().At(WorkAreaRow, col);
    EXPECT_EQ(workArea.bg, Blue) << "column " << col;
    EXPECT_EQ(workArea.fg, Yellow) << "column " << col;
  }
  session.Keys("Escape");
  EXPECT_EQ(session.WaitForExit(), 0);
}

}  // namespace
}  // namespace e2e
