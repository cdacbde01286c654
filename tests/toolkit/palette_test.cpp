/*
 * Checks both built-in palettes, colour and monochrome, and the role names against one table, so
 * that a changed attribute or a reordered role fails here under the role's name.
 */
#include "toolkit/palette.h"

#include <gtest/gtest.h>

namespace toolkit {
namespace {

TEST(PaletteTest, BuiltInPalettesAndRoleNames) {
  struct Role {
    const char* name;
    std::uint8_t colour, mono;
  };
  // A row's position is its role number, so row 13 must stay Window.Frame and row 21 Input data. A
  // role added to the enum leaves a null name in the last row, which fails the name check; with a
  // role fewer the table no longer compiles.
  const Role roles[ColorRoleCount] = {
      {"BG character", 0xB1, 0xB1}, {"Background", 0x07, 0x70},   {"Header.Frame", 0x71, 0x70},
      {"Header.Text", 0x71, 0x70},  {"Bottom.Line", 0x01, 0x07},  {"Bottom.Text", 0x07, 0x07},
      {"Bottom.Key", 0x0E, 0x0D},   {"Error.Frame", 0x70, 0x70},  {"Error.Text", 0x70, 0x70},
      {"Help.Frame", 0x1B, 0x70},   {"Help.Title", 0x8A, 0x07},   {"Help.Text", 0x17, 0x70},
      {"Help.Found", 0x20, 0x07},   {"Window.Frame", 0x0B, 0x0D}, {"Window.Title", 0x1E, 0x70},
      {"Window.Line", 0x03, 0x03},  {"Window.Text", 0x07, 0x07},  {"Window.Disabled", 0x08, 0x00},
      {"Window.Key", 0x0E, 0x07},   {"Window.Data", 0x03, 0x07},  {"Window.Selected", 0x71, 0x70},
      {"Input data", 0x21, 0x70},
  };
  for (int i = 0; i < ColorRoleCount; ++i) {
    EXPECT_STREQ(ColorRoleName(i), roles[i].name) << i;
    EXPECT_EQ(DefaultColorPalette[static_cast<std::size_t>(i)], roles[i].colour) << roles[i].name;
    EXPECT_EQ(DefaultMonoPalette[static_cast<std::size_t>(i)], roles[i].mono) << roles[i].name;
  }
  EXPECT_STREQ(ColorRoleName(ColorRoleCount), "");
  EXPECT_EQ(InputData, 21);
  EXPECT_EQ(WindowFrame, 13);
}

// The high four bits are copied over the low four, the top bit included: 0x8A gives 0x88.
TEST(PaletteTest, BackgroundOnlyShowsTheBackgroundInBothHalves) {
  const struct {
    std::uint8_t attr, expected;
  } cases[] = {{0x07, 0x00}, {0x1E, 0x11}, {0x71, 0x77}, {0xF0, 0xFF}, {0x8A, 0x88}};
  for (const auto& c : cases) EXPECT_EQ(BackgroundOnly(c.attr), c.expected) << int(c.attr);
}

}  // namespace
}  // namespace toolkit
