// The role list: its look, the bar's moves and wrap-around, Alt-R.
#include <array>

#include "colour_fixture.h"

namespace colours::testing {
namespace {

// The top left corner of the list's frame. The bar of role 0 begins at column 4, row 6, and the
// role's name one column further right.
constexpr int ListX = 3, ListY = 4;

class ColorSetupTest : public ColourTest {
 protected:
  // The role under the bar, found by its colour; -1 unless exactly one.
  int BarRole() const {
    int found = -1;
    for (int role = 0; role < toolkit::ColorRoleCount; ++role) {
      // Eleven roles stand in a column, each 17 cells wide: role 11 begins at column 3 + 1 + 17 =
      // 21 on row 6, and role 21 lies on row 16.
      const int x = ListX + 1 + 17 * (role / 11);
      const int y = ListY + 2 + role % 11;
      bool lit = true;
      // A bar counts only when all 17 cells carry the selection colour, so one drawn too short is
      // not found.
      for (int i = 0; i < 17; ++i) lit = lit && AttrAt(x + i, y) == Role(toolkit::WindowSelected);
      if (!lit) continue;
      if (found != -1) return -1;
      found = role;
    }
    return found;
  }

  // Keys and checks have to be queued before this call, since it returns only once a key has ended
  // the list. The result tells which: 1Bh after Esc, 13h after a reset.
  int Run() { return ColorSetup(tk, config, nullptr, toolkit::MenuSelect, 3, 12); }
};

TEST_F(ColorSetupTest, ShowsTheRolesInTwoColumnsWithTheBarOnTheFirst) {
  Then(
      [&] {
        EXPECT_EQ(terminal.Text(17, 4, 21), " Color configuration ");
        EXPECT_EQ(terminal.Text(5, 6, 29), "BG character     Help.Text   ");
        EXPECT_EQ(terminal.Text(5, 12, 32), "Bottom.Key       Window.Disabled");
        EXPECT_EQ(terminal.Text(5, 16, 28), "Help.Title       Input data ");
        EXPECT_EQ(AttrAt(5, 7), Role(toolkit::WindowText));
        EXPECT_EQ(BarRole(), 0);
        EXPECT_EQ(terminal.Row(25).substr(0, 62),
                  "Colors take effect upon next run. Alt-R = reset to default.   ");
        // The text before "Alt-R" is 34 characters long, so column 35 is the first letter of the
        // key's name.
        EXPECT_EQ(AttrAt(35, 25), Role(toolkit::BottomKey));
      },
      Esc);
  EXPECT_EQ(Run(), 0x1B);
}

struct Move {
  const char* name;
  std::string keys;
  int role;
};

TEST_F(ColorSetupTest, TheBarMovesAndWrapsAround) {
  // Roles are numbered down the columns: BG character 0, Background 1, Help.Title 10, Help.Text
  // 11, Input data 21. Right goes 0, 11, 1: across first, then to the next row. The capitals are
  // the PC scan codes of the arrow keys read as ASCII: H is 48h, K 4Bh, M 4Dh and P 50h.
  const Move moves[] = {
      {"Right from BG character", Right, toolkit::HelpText},
      {"Left from BG character", Left, toolkit::InputData},
      {"Right from Input data", Left + Right, toolkit::BgCharacter},
      {"Left from Help.Text", Right + Left, toolkit::BgCharacter},
      {"Right from Help.Text goes on to the next row", Right + Right, toolkit::Background},
      {"Up from BG character", Up, toolkit::InputData},
      {"Down from Help.Title", Times(11, Down), toolkit::HelpText},
      {"Up from Help.Text", Times(11, Down) + Up, toolkit::HelpTitle},
      {"Down from Input data", Up + Down, toolkit::BgCharacter},
      {"capital M moves right", "M", toolkit::HelpText},
      {"capital K moves left", "K", toolkit::InputData},
      {"capital P moves down", "PP", toolkit::Background + 1},
      {"capital H moves up", "H", toolkit::InputData},
      {"other bytes do nothing", "x7 \t" + Ext(0x47), toolkit::BgCharacter},
  };
  for (const Move& move : moves) {
    SCOPED_TRACE(move.name);
    Keys(move.keys);
    // BarRole answers -1 when it finds no single bar, so -2 marks a check that did not run.
    int seen = -2;
    Then([&] { seen = BarRole(); }, Esc);
    Run();
    EXPECT_EQ(seen, move.role);
  }
}

TEST_F(ColorSetupTest, AltROrCtrlSResetsTheStoredPaletteAndEnds) {
  for (const std::string& reset : {AltR, std::string("\x13")}) {
    // The list starts from a different palette than the one expected, so the match at the end has
    // to come from the reset.
    std::memcpy(config.palette, toolkit::DefaultMonoPalette.data(), toolkit::ColorRoleCount);
    // An edit first: Background becomes 1Eh, then the reset.
    Keys(Down + Enter + Times(7, Right) + Down + Enter + reset);
    EXPECT_EQ(Run(), 0x13);
    EXPECT_EQ(0, std::memcmp(config.palette, toolkit::DefaultColorPalette.data(),
                             toolkit::ColorRoleCount));
  }
}

TEST_F(ColorSetupTest, LeavingRestoresTheScreenAndTheMenuFrame) {
  toolkit::MenuHeader menu;
  // Column 33 and width 16 put the menu's right corner at 33 + 16 - 1 = 48. The roles of the list
  // end at column 37, so the corner and the title beside it stay in view.
  menu.x = 33;
  menu.y = 8;
  menu.width = 16;
  menu.height = 10;
  menu.title = " Main ";
  tk.screen.FillBlock(1, 1, 80, 24, Role(toolkit::Background), 0xB1);
  toolkit::DrawFrame(tk, menu, Role(toolkit::WindowFrame));
  tk.screen.Present();
  std::vector<std::string> before;
  for (int y = 1; y <= 24; ++y) before.push_back(terminal.Row(y));

  Then(
      [&] {
        EXPECT_EQ(AttrAt(48, 8), Role(toolkit::WindowLine));
        EXPECT_EQ(CharAt(44, 8), 0xCD);  // the title is gone while inactive
      },
      Enter);
  // Enter has opened the character picker by now. The first Esc closes it, the second the list,
  // and the menu stays inactive throughout.
  Then([&] { EXPECT_EQ(AttrAt(48, 8), Role(toolkit::WindowLine)); }, Esc + Esc);
  EXPECT_EQ(ColorSetup(tk, config, &menu, toolkit::MenuSelect, 3, 12), 0x1B);
  // The restored picture reaches the terminal only when presented, so this has to come before the
  // rows are compared.
  tk.screen.Present();
  for (int y = 1; y <= 24; ++y) EXPECT_EQ(terminal.Row(y), before[y - 1]) << "row " << y;
  EXPECT_EQ(AttrAt(48, 8), Role(toolkit::WindowFrame));
  EXPECT_EQ(terminal.Text(42, 8, 6), " Main ");
  EXPECT_EQ(
      0, std::memcmp(config.palette, toolkit::DefaultColorPalette.data(), toolkit::ColorRoleCount));
}

TEST_F(ColorSetupTest, UnderAPickerTheListIsInactiveWithItsBarAndComesBackActive) {
  Keys(Right + Enter);  // "Help.Text": the colour picker
  Then(
      [&] {
        EXPECT_EQ(AttrAt(ListX, ListY), Role(toolkit::WindowLine));
        EXPECT_EQ(CharAt(20, ListY), 0xCD);  // no title while a picker is open
        // Column 21 is the first cell of the bar on "Help.Text"; it keeps its colour under the
        // inactive frame.
        EXPECT_EQ(AttrAt(ListX + 18, ListY + 2), Role(toolkit::WindowSelected));
      },
      Esc);
  Then(
      [&] {
        EXPECT_EQ(AttrAt(ListX, ListY), Role(toolkit::WindowFrame));
        EXPECT_EQ(terminal.Text(17, ListY, 21), " Color configuration ");
        EXPECT_EQ(terminal.Row(25).substr(0, 34), "Colors take effect upon next run. ");
        EXPECT_EQ(BarRole(), toolkit::HelpText);
      },
      Esc);
  EXPECT_EQ(Run(), 0x1B);
}

TEST_F(ColorSetupTest, ThePaletteInUseStaysAsItWas) {
  const toolkit::Palette inUse = tk.palette;
  // In the picker Right raises the foreground by one, so 17h becomes 18h.
  Keys(Right + Enter + Right + Enter + Esc);
  Run();
  EXPECT_EQ(tk.palette, inUse);
  EXPECT_EQ(config.palette[toolkit::HelpText], 0x18);
}

}  // namespace
}  // namespace colours::testing
