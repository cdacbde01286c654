/*
 * Scripts key bytes into a virtual terminal and checks what ReadKey hands out, what it shows first
 * and when it runs the dosShell callback. Bytes are read one at a time: an extended key is a zero
 * byte and then its scan code, so it takes two reads. The screen is presented before the read, and
 * the shell runs on the second byte of Alt-Z, which still reaches the caller.
 */
#include <string>
#include <vector>

#include "toolkit/keys.h"
#include "toolkit/prompt.h"
#include "toolkit_fixture.h"

namespace toolkit::testing {
namespace {

class KeyboardTest : public ToolkitTest {};

TEST_F(KeyboardTest, ReadKeyPresentsTheGridBeforeReading) {
  tk.screen.PutStringXY(1, 1, 0x1E, "shown");
  tk.screen.SetCursorXY(4, 2);
  tk.screen.SetCursorKind(CursorUnderline);
  terminal.PushKeys("k");
  const int before = terminal.PresentCount();
  EXPECT_EQ(tk.ReadKey(), 'k');
  // Nothing here calls Present, so the text and cursor checked below can only have reached the
  // terminal through this one read.
  EXPECT_EQ(terminal.PresentCount(), before + 1);
  EXPECT_EQ(terminal.Text(1, 1, 5), "shown");
  EXPECT_EQ(terminal.CursorCol(), 4);
  EXPECT_EQ(terminal.CursorRow(), 2);
  EXPECT_EQ(terminal.Cursor(), platform::CursorShape::Underline);
}

TEST_F(KeyboardTest, AltZRunsTheShellOnlyAfterAZeroByte) {
  struct Case {
    std::string keys;
    std::vector<int> shellAt;  // indexes of the reads that ran the shell first
  };
  // Lengths are given because a plain literal would end at its first zero byte. In the fifth case
  // reads 0 to 4 give 0, H, comma, 0, comma: only the last comma follows a zero, hence {4}.
  const Case cases[] = {
      {",", {}},                         // the first key of the run is a comma
      {"a,", {}},                        // so is a comma after an ordinary key
      {std::string("\0,", 2), {1}},      // Alt-Z
      {std::string("\0,,", 3), {1}},     // after the shell the next comma is a comma
      {std::string("\0H,\0,", 5), {4}},  // a comma after an extended key is a comma
      {std::string("\0,\0,", 4), {1, 3}},
  };
  for (const Case& c : cases) {
    platform::VirtualTerminal term;
    Toolkit kit(term);
    kit.screen.InitScreen(kit.host);
    std::vector<int> shellAt;
    int reads = 0;
    // Runs inside ReadKey, before reads is incremented, so it records the index of the byte being
    // read.
    kit.dosShell = [&](Toolkit&) { shellAt.push_back(reads); };
    term.PushKeys(c.keys);
    std::string got;
    for (; reads < static_cast<int>(c.keys.size()); ++reads)
      got.push_back(static_cast<char>(kit.ReadKey()));
    EXPECT_EQ(got, c.keys) << "every byte is handed out unchanged";
    EXPECT_EQ(shellAt, c.shellAt) << ::testing::PrintToString(c.keys);
  }
}

TEST_F(KeyboardTest, AltZInAnAnyKeyBoxRunsTheShellAndThenClosesTheBox) {
  int shells = 0;
  int blocksDuringShell = -1;
  tk.dosShell = [&](Toolkit& kit) {
    ++shells;
    blocksDuringShell = kit.screen.SavedBlockCount();
  };
  MenuItem lines[] = {{ItemCentre, 0, "Path created!", nullptr, nullptr}, {}};
  MenuHeader record{0, 0, 0, 0, "", lines};
  terminal.PushExtended(ScanAltZ);
  EXPECT_EQ(PromptBox(tk, record, "@"), ScanAltZ);
  EXPECT_EQ(shells, 1);
  EXPECT_EQ(blocksDuringShell, 1) << "the box was still open while the shell ran";
  EXPECT_EQ(tk.screen.SavedBlockCount(), 0);
}

TEST_F(KeyboardTest, WithoutAShellAltZIsAnOrdinaryKey) {
  terminal.PushExtended(ScanAltZ);
  EXPECT_EQ(tk.ReadKey(), 0);
  EXPECT_EQ(tk.ReadKey(), ScanAltZ);
}

TEST_F(KeyboardTest, InitToolkitSetsUpTheScreenFromTheTerminal) {
  platform::VirtualTerminal term(100, 40, true);
  Toolkit kit(term);
  // Set to a visible shape first, so that the CursorHidden below must come from InitToolkit.
  kit.screen.SetCursorKind(CursorHalfBlock);
  kit.InitToolkit();
  EXPECT_EQ(kit.screen.ScreenCols, 100);
  EXPECT_EQ(kit.screen.ScreenRows, 40);
  EXPECT_EQ(kit.screen.AdapterClass, AdapterMono);
  EXPECT_EQ(kit.screen.GetCursorKind(), CursorHidden);
  EXPECT_EQ(kit.host.kind, platform::DetectHost());
}

}  // namespace
}  // namespace toolkit::testing
