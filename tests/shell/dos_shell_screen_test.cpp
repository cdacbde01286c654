// DosShell around its child: the blank screen, the hand-over of the
// terminal, and the screen and cursor afterwards.
#include "dos_shell_fixture.h"

namespace shell::testing {
namespace {

// The cursor is left at column 31, row 10, inside the second block (columns 20 to 49, rows 8 to
// 13), and as a half block. That differs in place and shape from the underline at 1,1 that the
// child is to see, so a cursor that was not reset or not restored shows up.
void DrawSomething(toolkit::Toolkit& tk) {
  tk.screen.FillBlock(1, 1, 80, 24, 0x07, 0xB1);
  tk.screen.FillBlock(20, 8, 30, 6, 0x1E, 'X');
  tk.screen.PutStringXY(1, 25, 0x70, "help line");
  tk.screen.SetCursorXY(31, 10);
  tk.screen.SetCursorKind(toolkit::CursorHalfBlock);
}

// Nothing is presented between the drawing and the call, so the first "present" in the log is the
// shell's own blank frame.
TEST_F(DosShellTest, TheChildRunsOnABlankPresentedScreenWithTheTerminalHandedBack) {
  DrawSomething(tk);
  DosShell(tk, state);
  ASSERT_EQ(childRuns, 1);
  EXPECT_EQ(childScreen, std::string(80 * 25, ' '));
  EXPECT_EQ(childSawAttr, 0x07);
  EXPECT_EQ(childCursor, std::make_pair(1, 1));
  EXPECT_EQ(childCursorShape, platform::CursorShape::Underline);
  EXPECT_TRUE(childSawSuspended);
  // The blank frame has to go out before the terminal is suspended, and the terminal has to be
  // taken back before the old picture is presented.
  const std::vector<std::string> order = {"present", "suspend", "console",
                                          "child",   "resume",  "present"};
  EXPECT_EQ(terminal.log, order);
  EXPECT_FALSE(terminal.Suspended());
}

TEST_F(DosShellTest, AfterTheChildTheScreenAndCursorAreAsBefore) {
  DrawSomething(tk);
  // Presented first, so that the snapshot and the later cursor checks are about a picture the
  // terminal has already shown.
  tk.screen.Present();
  const std::vector<platform::Cell> before = Cells();
  // The shell keeps the screen as a saved block, and an unchanged count means that block was taken
  // off the stack again.
  const int blocks = tk.screen.SavedBlockCount();
  DosShell(tk, state);
  EXPECT_EQ(Cells(), before);
  EXPECT_EQ(terminal.CursorCol(), 31);
  EXPECT_EQ(terminal.CursorRow(), 10);
  EXPECT_EQ(terminal.Cursor(), platform::CursorShape::HalfBlock);
  EXPECT_EQ(tk.screen.SavedBlockCount(), blocks);
}

TEST_F(DosShellTest, AllRowsOfATallScreenComeBack) {
  platform::VirtualTerminal big(80, 50);
  toolkit::Toolkit tallTk(big);
  tallTk.screen.InitScreen(tallTk.host);
  ShellState tallState;
  tallState.console = [](const std::string&) {};
  int rows = 0;
  tallState.runChild = [&](const std::vector<std::string>&) {
    // Counted while the child runs, since the picture is back by the time DosShell returns; a
    // blank row adds 1.
    for (int y = 1; y <= 50; ++y) rows += big.Row(y) == std::string(80, ' ');
    return std::uint16_t{0};
  };
  tallTk.screen.FillBlock(1, 1, 80, 50, 0x17, 'Z');
  DosShell(tallTk, tallState);
  EXPECT_EQ(rows, 50);
  // Row 50 lies beyond the usual 25, so a save of 25 rows would fail here.
  EXPECT_EQ(big.Text(1, 50, 80), std::string(80, 'Z'));
  EXPECT_EQ(big.At(80, 50).attr, 0x17);
}

TEST_F(DosShellTest, WithTheSavedBlockStackFullNothingHappens) {
  DrawSomething(tk);
  // Uses up the stack, leaving no room for the block the shell needs before it may blank the
  // screen.
  for (int i = 0; i < toolkit::MaxSavedBlocks; ++i) tk.screen.SaveBlock(1, 1, 2, 2);
  tk.screen.Present();
  const std::vector<platform::Cell> before = Cells();
  // The Present above is logged too and would spoil the check for an empty log.
  terminal.log.clear();
  DosShell(tk, state);
  EXPECT_EQ(childRuns, 0);
  EXPECT_TRUE(terminal.log.empty());
  EXPECT_EQ(Cells(), before);
  EXPECT_EQ(tk.screen.SavedBlockCount(), toolkit::MaxSavedBlocks);
}

TEST_F(DosShellTest, ATerminalThatCannotBeHandedBackRunsNoChild) {
  DrawSomething(tk);
  tk.screen.Present();
  const std::vector<platform::Cell> before = Cells();
  // The refusal comes after the blank frame went out, so the shell still has to put the picture
  // and cursor back.
  terminal.suspendWorks = false;
  DosShell(tk, state);
  EXPECT_EQ(childRuns, 0);
  EXPECT_EQ(Cells(), before);
  EXPECT_EQ(terminal.CursorCol(), 31);
}

TEST_F(DosShellTest, AltZThroughReadKeyRunsTheShellAndStillHandsOutTheScanCode) {
  tk.dosShell = [this](toolkit::Toolkit& t) { DosShell(t, state); };
  terminal.PushExtended(0x2C);
  // A comma is the byte 0x2C, the same as Alt-Z's scan code; the 0 handed out before it is what
  // tells the two apart.
  terminal.PushKeys(",");
  EXPECT_EQ(tk.ReadKey(), 0);
  EXPECT_EQ(tk.ReadKey(), 0x2C);
  EXPECT_EQ(childRuns, 1);
  EXPECT_EQ(tk.ReadKey(), ',');  // a comma after it is a comma
  EXPECT_EQ(childRuns, 1);
}

// Uses a toolkit of its own with no dosShell set, so the 0 and the scan code pass through and no
// screen is saved.
TEST_F(DosShellTest, WithoutAShellHookAltZIsAnOrdinaryKey) {
  platform::VirtualTerminal plain;
  toolkit::Toolkit bare(plain);
  bare.screen.InitScreen(bare.host);
  bare.screen.PutStringXY(1, 1, 0x07, "kept");
  plain.PushExtended(0x2C);
  EXPECT_EQ(bare.ReadKey(), 0);
  EXPECT_EQ(bare.ReadKey(), 0x2C);
  EXPECT_EQ(childRuns, 0);
  bare.screen.Present();
  EXPECT_EQ(plain.Text(1, 1, 4), "kept");
  EXPECT_EQ(bare.screen.SavedBlockCount(), 0);
}

using DosShellDeathTest = DosShellTest;

// EXPECT_EXIT runs the call in a separate process, so the exit does not end the test run, and it
// matches the message against standard error.
TEST_F(DosShellDeathTest, WhenTheTerminalCannotBeTakenBackTheProgramEndsWith255) {
  terminal.resumeWorks = false;
  EXPECT_EXIT(DosShell(tk, state), ::testing::ExitedWithCode(255),
              "Error returning from DOS shell");
}

}  // namespace
}  // namespace shell::testing
