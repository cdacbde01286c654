// The SVG renderer, checked on small hand-made frames shown through the
// virtual terminal.
#include "tools/screenshot/svg_screenshot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/screenshot/box_glyphs.h"

namespace {

using platform::Cell;

// A terminal that has been shown one row of cells.
struct Shown {
  // The terminal is built one row high and as wide as the given row, so a test's cell number times
  // 10 is the x position it expects in the SVG.
  platform::VirtualTerminal terminal;
  // cursorCol counts from 1, so 2 puts the cursor on the second cell. The frame points into the
  // row's own storage, so the row has to outlive the Present call.
  explicit Shown(const std::vector<Cell>& row, int cursorCol = 1,
                 platform::CursorShape cursor = platform::CursorShape::Hidden)
      : terminal(static_cast<int>(row.size()), 1) {
    platform::Frame frame;
    frame.cells = row.data();
    frame.cols = static_cast<int>(row.size());
    frame.rows = 1;
    frame.cursorCol = cursorCol;
    frame.cursor = cursor;
    terminal.Present(frame);
  }
  // The title is fixed to "test", which the first test looks for; the cursor is drawn on request.
  std::string Svg(bool cursor = false) const {
    return screenshot::RenderSvg(screenshot::GridFrom(terminal), {cursor, "test"});
  }
};

// A plain text search, so attribute order, spacing and number format in an expected part must
// match the renderer's output exactly.
bool Has(const std::string& svg, const std::string& part) {
  return svg.find(part) != std::string::npos;
}

// The high digit of an attribute is the background and the low digit the text colour: 1Eh is
// yellow on blue. Backgrounds merge across a change of text colour, here cells 0 to 2 at 10 pixels
// each, 30 wide, while text starts a new element at the third cell because 1Ch is light red.
TEST(SvgScreenshot, TextGoesOnItsCellsInThePcColours) {
  const std::string svg = Shown({{'A', 0x1E}, {'&', 0x1E}, {'<', 0x1C}, {' ', 0x07}}).Svg();
  EXPECT_TRUE(Has(svg, "width=\"40\" height=\"20\" viewBox=\"0 0 40 20\"")) << svg;
  // One background rectangle for the two blue cells of one run.
  EXPECT_TRUE(Has(svg, "<rect x=\"0\" y=\"0\" width=\"30\" height=\"20\" fill=\"#0000AA\"/>"))
      << svg;
  EXPECT_TRUE(Has(svg, "<text x=\"0 10\" y=\"15\" fill=\"#FFFF55\">A&amp;</text>")) << svg;
  EXPECT_TRUE(Has(svg, "<text x=\"20\" y=\"15\" fill=\"#FF5555\">&lt;</text>")) << svg;
  EXPECT_TRUE(Has(svg, "<title>test</title>"));
}

// Colour 6 is AA5500, with its green halved, not the AAAA00 plain mixing would give. The top
// attribute bit counts as background brightness instead of blinking: F0h gives white and 80h dark
// grey.
TEST(SvgScreenshot, BrownAndBrightBackgroundsAreThePcs) {
  const std::string svg = Shown({{'x', 0x06}, {' ', 0xF0}, {' ', 0x80}}).Svg();
  EXPECT_TRUE(Has(svg, "fill=\"#AA5500\">x</text>")) << svg;
  EXPECT_TRUE(Has(svg, "<rect x=\"10\" y=\"0\" width=\"10\" height=\"20\" fill=\"#FFFFFF\"/>"));
  EXPECT_TRUE(Has(svg, "<rect x=\"20\" y=\"0\" width=\"10\" height=\"20\" fill=\"#555555\"/>"));
}

TEST(SvgScreenshot, CodePage437GlyphsAsUnicode) {
  const std::string svg =
      Shown({{0x01, 0x07}, {0x7F, 0x07}, {0xE1, 0x07}, {0xFE, 0x07}, {0x00, 0x07}, {0xFF, 0x07}})
          .Svg();
  EXPECT_TRUE(Has(svg, ">\u263A\u2302\u00DF\u25A0</text>")) << svg;
  // NUL and FFh are blank cells: no further text element.
  EXPECT_EQ(svg.find("<text", svg.find("<text") + 1), std::string::npos);
}

// With AAh = 170, a quarter is 42.5, rounded to 43 (2Bh), a half is 85 (55h) and three quarters
// are 127.5, rounded to 128 (80h). The half blocks fill 10 of the cell's 20 pixels, DCh from y 10
// and DFh from y 0.
TEST(SvgScreenshot, ShadesAndBlocksAreShapes) {
  // Light grey on black: the shades mix a quarter, a half and three quarters.
  const std::string svg =
      Shown({{0xB0, 0x07}, {0xB1, 0x07}, {0xB2, 0x07}, {0xDB, 0x07}, {0xDC, 0x0C}, {0xDF, 0x0C}})
          .Svg();
  EXPECT_TRUE(Has(svg, "x=\"0\" y=\"0\" width=\"10\" height=\"20\" fill=\"#2B2B2B\"")) << svg;
  EXPECT_TRUE(Has(svg, "x=\"10\" y=\"0\" width=\"10\" height=\"20\" fill=\"#555555\"")) << svg;
  EXPECT_TRUE(Has(svg, "x=\"20\" y=\"0\" width=\"10\" height=\"20\" fill=\"#808080\"")) << svg;
  EXPECT_TRUE(Has(svg, "x=\"30\" y=\"0\" width=\"10\" height=\"20\" fill=\"#AAAAAA\"")) << svg;
  EXPECT_TRUE(Has(svg, "<rect x=\"40\" y=\"10\" width=\"10\" height=\"10\" fill=\"#FF5555\"/>"));
  EXPECT_TRUE(Has(svg, "<rect x=\"50\" y=\"0\" width=\"10\" height=\"10\" fill=\"#FF5555\"/>"));
  EXPECT_EQ(svg.find("<text"), std::string::npos) << "shapes are not text";
}

TEST(SvgScreenshot, FrameCharactersJoinAtTheirCells) {
  // Cell at the origin: centre (5, 10); double lines 2 pixels off the centre.
  const struct {
    std::uint8_t ch;
    const char* path;
  } cases[] = {
      {0xC4, "M5 10H10M5 10H0"},                 // ─
      {0xB3, "M5 10V20M5 10V0"},                 // │
      {0xCD, "M5 8H10M5 12H10M5 8H0M5 12H0"},    // ═
      {0xC9, "M3 8H10M7 12H10M3 8V20M7 12V20"},  // ╔ outer line round, inner short
      {0xBC, "M3 8H0M7 12H0M3 8V0M7 12V0"},      // ╝ inner corner up left
      {0xCE, "M7 8H10M7 12H10M3 8H0M3 12H0M3 12V20M7 12V20M3 8V0M7 8V0"},  // ╬
      {0xD1, "M5 12V20M5 8H10M5 12H10M5 8H0M5 12H0"},    // ╤ single meets the lower line
      {0xC7, "M7 10H10M3 10V20M7 10V20M3 10V0M7 10V0"},  // ╟
  };
  // AppendBoxPath adds to the string it is given, so a fresh one is needed for each character.
  for (const auto& c : cases) {
    std::string path;
    screenshot::AppendBoxPath(screenshot::ArmsOf(c.ch), 0, 0, path);
    EXPECT_EQ(path, c.path) << "character " << std::hex << int(c.ch);
  }
  // The second cell's centre is at x 15. Its left arms end at x 10, exactly where the first cell's
  // right arms end, so the lines meet; being the same colour, both cells share one path element.
  const std::string svg = Shown({{0xC9, 0x0B}, {0xCD, 0x0B}}).Svg();
  EXPECT_TRUE(Has(svg,
                  "<path stroke=\"#55FFFF\" d=\"M3 8H10M7 12H10M3 8V20M7 12V20"
                  "M15 8H20M15 12H20M15 8H10M15 12H10\"/>"))
      << svg;
}

// The underline fills the bottom 3 of 20 pixels, hence y 17, and takes the text colour of the cell
// beneath it, 0Ah or light green.
TEST(SvgScreenshot, CursorOnlyWhenAsked) {
  const Shown shown({{'a', 0x07}, {'b', 0x0A}}, 2, platform::CursorShape::Underline);
  EXPECT_FALSE(Has(shown.Svg(false), "y=\"17\""));
  EXPECT_TRUE(
      Has(shown.Svg(true), "<rect x=\"10\" y=\"17\" width=\"10\" height=\"3\" fill=\"#55FF55\"/>"));
}

TEST(SvgScreenshot, SameScreenSameBytes) {
  platform::VirtualTerminal a(80, 25), b(80, 25);
  std::vector<Cell> cells(80 * 25);
  // 7 and 13 are odd, so both products run through all 256 byte values; the 2000 cells cover every
  // character code and every attribute.
  for (std::size_t i = 0; i < cells.size(); ++i) {
    cells[i] = {static_cast<std::uint8_t>(i * 7 % 256), static_cast<std::uint8_t>(i * 13 % 256)};
  }
  platform::Frame frame;
  frame.cells = cells.data();
  frame.cols = 80;
  frame.rows = 25;
  a.Present(frame);
  b.Present(frame);
  const std::string svg = screenshot::RenderSvg(screenshot::GridFrom(a));
  EXPECT_EQ(svg, screenshot::RenderSvg(screenshot::GridFrom(b)));
  // The closing tag with its newline is 7 characters long, so nothing may follow it.
  EXPECT_EQ(svg.rfind("</svg>\n"), svg.size() - 7);
}

}  // namespace
