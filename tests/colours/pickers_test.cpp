// The colour and character pickers, reached from the role list.
#include "colour_fixture.h"

namespace colours::testing {
namespace {

constexpr int ColourX = 42, ColourY = 4;  // the colour picker's window
constexpr int CharX = 4, CharY = 5;       // the character picker's window

// The pickers are reached through the list: Enter at once opens the character picker for "BG
// character", and Down first leads to "Background" and the colour picker. A picker needs its own
// Enter or Esc, and the list one more Esc, before Run returns.
class PickerTest : public ColourTest {
 protected:
  int Run() { return ColorSetup(tk, config, nullptr, toolkit::MenuSelect, 3, 12); }
  std::uint8_t MarkerAttr() const {
    // The window's background with foreground 0Eh: a WindowText of 17h would give 1Eh.
    return static_cast<std::uint8_t>((Role(toolkit::WindowText) & 0xF0) | 0x0E);
  }
  std::uint8_t Hidden() const {
    // The background digit fills both halves, 17h giving 11h. A marker in this colour is still in
    // its cell but cannot be seen.
    return static_cast<std::uint8_t>((Role(toolkit::WindowText) >> 4) * 0x11);
  }
  std::string BottomRow(int x, int length) const { return terminal.Text(x, 25, length); }
};

TEST_F(PickerTest, TheGridShowsEveryAttributeWithMarkersAndSample) {
  // "Background" holds 07h: foreground 7 on background 0.
  Keys(Down + Enter);
  Then(
      [&] {
        EXPECT_EQ(terminal.Text(ColourX + 29, ColourY, 8), " Colors ");
        // The row is the background and the column the foreground. A cell's colour is read one
        // column left of its sign, to show that the blank before it is coloured too.
        for (int b = 0; b < 16; ++b)
          for (int f = 0; f < 16; ++f) {
            EXPECT_EQ(CharAt(ColourX + 4 + 2 * f, ColourY + 2 + b), 0x04);
            EXPECT_EQ(AttrAt(ColourX + 3 + 2 * f, ColourY + 2 + b), b * 16 + f);
          }
        EXPECT_EQ(AttrAt(ColourX + 35, ColourY + 2 + 9), 0x9F);  // the space behind column 15
        // The arrows point at the current value: foreground 7 lies at offset 4 + 2 * 7 = 18, and
        // background 0 on the first row.
        EXPECT_EQ(CharAt(ColourX + 4 + 14, ColourY + 1), 0x19);
        EXPECT_EQ(AttrAt(ColourX + 4 + 14, ColourY + 1), MarkerAttr());
        EXPECT_EQ(CharAt(ColourX + 2, ColourY + 2), 0x1A);
        EXPECT_EQ(AttrAt(ColourX + 2, ColourY + 2), MarkerAttr());
        EXPECT_EQ(BottomRow(59, 22), "  Color sample [007]  ");
        EXPECT_EQ(AttrAt(59, 25), 0x07);
        EXPECT_EQ(terminal.Row(25).substr(0, 51),
                  "Select a color. <Enter> to accept. <Esc> to cancel.");
      },
      Esc + Esc);
  Run();
}

TEST_F(PickerTest, ForegroundFourteenOnBlueStoresOneEhAndShowsThirty) {
  // Seven steps right take foreground 7 to 14 and one down takes background 0 to 1. That is 1Eh,
  // which the sample shows in decimal as 030.
  Keys(Down + Enter + Times(7, Right) + Down);
  Then(
      [&] {
        EXPECT_EQ(BottomRow(59, 22), "  Color sample [030]  ");
        EXPECT_EQ(AttrAt(60, 25), 0x1E);
        EXPECT_EQ(CharAt(ColourX + 4 + 28, ColourY + 1), 0x19);
        EXPECT_EQ(AttrAt(ColourX + 4 + 14, ColourY + 1), Hidden());  // the old column's marker
        EXPECT_EQ(AttrAt(ColourX + 2, ColourY + 2), Hidden());       // the old row's marker
        EXPECT_EQ(AttrAt(ColourX + 2, ColourY + 3), MarkerAttr());
      },
      Enter);
  Then(
      [&] {
        // Back in the list: the sample is cleared into the help line's bar.
        const std::uint8_t bar = static_cast<std::uint8_t>((Role(toolkit::BottomText) >> 4) * 0x11);
        EXPECT_EQ(AttrAt(79, 25), bar);
        EXPECT_EQ(CharAt(70, 25), ' ');
        EXPECT_EQ(CharAt(ColourX + 4, ColourY + 2), ' ');  // the picker is closed
        EXPECT_EQ(AttrAt(3, 4), Role(toolkit::WindowFrame));
      },
      Esc);
  Run();
  EXPECT_EQ(config.palette[toolkit::Background], 0x1E);
}

// Each direction wraps without touching the other half of the value. Up from 07h gives F7h, shown
// as 247; eight steps left give 0Fh, nine steps right give 00h. In "PPKM M" the two P lead to 27h,
// K and M cancel out, the blank does nothing, and the last M gives 28h, shown as 040.
TEST_F(PickerTest, TheCursorWrapsAtBothEnds) {
  struct Case {
    const char* name;
    std::string keys;
    const char* sample;
  };
  // From 07h (foreground 7, background 0).
  const Case cases[] = {
      {"Up from background 0", Up, "[247]"},
      {"Down from background 15", Up + Down, "[007]"},
      {"Left from foreground 0", Times(8, Left), "[015]"},
      {"Right from foreground 15", Times(9, Right), "[000]"},
      {"capital letters move too", "PPKM M", "[040]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Keys(Down + Enter + c.keys);
    std::string seen;
    // The sample starts at column 59 and has 15 characters before its bracket, so the five
    // characters of the number begin at 74.
    Then([&] { seen = BottomRow(74, 5); }, Esc + Esc);
    Run();
    EXPECT_EQ(seen, c.sample);
  }
}

TEST_F(PickerTest, EnterThenEscChangesNothing) {
  const records::ConfigRecord before = config;
  // Into the picker and out with Enter (same value), then in and Esc after moves.
  Keys(Times(3, Down) + Enter + Enter + Enter + Right + Down + Esc + Esc);
  Run();
  // The whole record is compared, so a write outside the palette would show as well.
  EXPECT_EQ(0, std::memcmp(&config, &before, sizeof config));
}

TEST_F(PickerTest, TheCharacterPickerShowsAllCharactersAndItsSample) {
  Keys(Enter);
  Then(
      [&] {
        EXPECT_EQ(terminal.Text(CharX + 23, CharY, 14), " BG Character ");
        // The high digit of a character is its row, the low one its column: "A", 41h, stands in
        // row 4, column 1.
        EXPECT_EQ(CharAt(CharX + 4 + 2 * 1, CharY + 2 + 4), 'A');
        EXPECT_EQ(CharAt(CharX + 4 + 2 * 15, CharY + 2 + 15), 0xFF);
        EXPECT_EQ(CharAt(CharX + 4, CharY + 2), ' ');  // character 0: an empty cell
        EXPECT_EQ(AttrAt(CharX + 4, CharY + 3), Role(toolkit::WindowText));
        // B1h: column 1, row 11.
        EXPECT_EQ(CharAt(CharX + 4 + 2, CharY + 1), 0x19);
        EXPECT_EQ(CharAt(CharX + 2, CharY + 2 + 11), 0x1A);
        EXPECT_EQ(BottomRow(59, 22), std::string(22, '\xB1'));
        EXPECT_EQ(AttrAt(59, 25), 0x07);
        EXPECT_EQ(terminal.Row(25).substr(0, 55),
                  "Select a character. <Enter> to accept. <Esc> to cancel.");
      },
      Right);
  // The sample follows the cursor before anything is accepted; Enter then stores what it shows.
  Then([&] { EXPECT_EQ(BottomRow(59, 22), std::string(22, '\xB2')); }, Enter + Esc);
  Run();
  EXPECT_EQ(config.palette[toolkit::BgCharacter], 0xB2);
}

TEST_F(PickerTest, CharacterZeroShowsNoSampleAndIsStored) {
  // From B1h: eleven rows up and one column left reach 00h.
  Keys(Enter + Times(11, Up) + Left);
  // Character 0 is shown as blanks, yet the value stored below is 00h and not that of a blank.
  Then([&] { EXPECT_EQ(BottomRow(59, 22), std::string(22, ' ')); }, Enter + Esc);
  Run();
  EXPECT_EQ(config.palette[toolkit::BgCharacter], 0x00);
}

TEST_F(PickerTest, EscInTheCharacterPickerKeepsTheCharacter) {
  // The moves lead from B1h to C2h, and the first Esc drops that.
  Keys(Enter + Right + Down + Esc + Esc);
  Run();
  EXPECT_EQ(config.palette[toolkit::BgCharacter], 0xB1);
}

}  // namespace
}  // namespace colours::testing
