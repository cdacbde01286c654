#include "toolkit/prompt.h"

#include <string>

#include "toolkit/keys.h"
#include "toolkit_fixture.h"

namespace toolkit::testing {
namespace {

using platform::Cell;

class PromptTest : public ToolkitTest {};

TEST_F(PromptTest, SaveChangesBoxOnAnEightyByTwentyFiveScreen) {
  tk.screen.FillBlock(1, 1, 80, 25, 0x07, 0xB1);
  MenuItem lines[] = {{ItemCentre, 0, "Save changes (Y/N)?", "Press <$Y|> or <$N|>", nullptr}, {}};
  MenuHeader record{0, 0, 0, 0, "", lines};
  terminal.PushKeys("x");
  // Look at the box while it waits: the second key is read with it on screen.
  std::string row13, attrs16;
  terminal.onExhausted = [&] {
    row13 = terminal.Text(29, 13, 24);
    attrs16 = AttrMap(29, 16, 24, {{'S', 0x08}, {'.', 0x07}});
    return 'y';
  };
  EXPECT_EQ(PromptBox(tk, record, "YyNn\x1B"), 'y');
  EXPECT_EQ(record.x, 29);
  EXPECT_EQ(record.y, 11);
  EXPECT_EQ(record.width, 23);
  EXPECT_EQ(record.height, 5);
  EXPECT_EQ(row13, "\xB3 Save changes (Y/N)? \xB3\xB1");
  EXPECT_EQ(attrs16, "..SSSSSSSSSSSSSSSSSSSSSS");  // row 16: columns 31 to 52
  Present();
  // Closed: the screen as it was, the help line hidden.
  for (int row = 11; row <= 16; ++row)
    EXPECT_EQ(terminal.Text(29, row, 24), std::string(24, '\xB1'));
  EXPECT_EQ(AttrMap(1, 25, 80, {{'0', 0x00}}), std::string(80, '0'));
}

TEST_F(PromptTest, BoxColoursShadowColumnAndHelpWhileWaiting) {
  MenuItem lines[] = {{ItemLeft, 0, "First line", "ignored", nullptr},
                      {ItemRight, 0, "Two", "<$Esc|>", nullptr},
                      {ItemEnd}};
  MenuHeader record{0, 0, 0, 0, " T ", lines};
  Cell left{}, right{}, shadow{}, title{};
  std::string help;
  terminal.onExhausted = [&] {
    left = terminal.At(record.x + 2, record.y + 2);
    right = terminal.At(record.x + record.width - 4, record.y + 3);
    shadow = terminal.At(record.x + record.width, record.y + 1);
    title = terminal.At(record.x + record.width - 3, record.y);
    help = terminal.Text(1, 25, 5);
    return 0x1B;
  };
  EXPECT_EQ(PromptBox(tk, record, "\x1B"), 0x1B);
  EXPECT_EQ(record.width, 14);  // the longer line plus four
  EXPECT_EQ(left, (Cell{'F', Role(toolkit::ErrorText)}));
  EXPECT_EQ(right.ch, 'T');  // "Two" ends next to the right frame
  EXPECT_EQ(shadow.attr, 0x08);
  EXPECT_EQ(title, (Cell{'T', Role(toolkit::WindowTitle)}));
  EXPECT_EQ(help, "<Esc>");
}

TEST_F(PromptTest, KeyFiltering) {
  struct Case {
    const char* keys;
    std::string script;
    std::uint8_t result;
    std::size_t left;  // key bytes still unread
  };
  const Case cases[] = {
      {"@", std::string("\0\x48", 2), 0x48, 0},          // Up closes an any-key box
      {" \x1B", std::string("a\0\x20x", 4), 0x20, 1},    // Alt-D's scan code is a space
      {"YyNn\x1B", std::string("q\0\x79", 3), 0x79, 0},  // Alt-2's scan code is "y"
      {"YyNn\x1B", std::string("\0\x48Nz", 4), 'N', 1},  // Up ignored, N taken
  };
  for (const Case& c : cases) {
    MenuItem lines[] = {{ItemCentre, 0, "Question?", nullptr, nullptr}, {}};
    MenuHeader record{0, 0, 0, 0, "", lines};
    terminal.PushKeys(c.script);
    EXPECT_EQ(PromptBox(tk, record, c.keys), c.result) << c.keys;
    EXPECT_EQ(terminal.PendingKeys(), c.left) << c.keys;
    while (terminal.PendingKeys() > 0) terminal.ReadByte();
  }
  EXPECT_EQ(tk.screen.SavedBlockCount(), 0);
}

TEST_F(PromptTest, LastLineWithoutHelpLeavesABlankBar) {
  MenuItem lines[] = {{ItemLeft, 0, "Path created!", nullptr, nullptr}, {}};
  MenuHeader record{0, 0, 0, 0, "", lines};
  std::string help;
  std::uint8_t barAttr = 0xFF;
  terminal.onExhausted = [&] {
    help = terminal.Row(25);
    barAttr = AttrAt(1, 25);
    return 'k';
  };
  EXPECT_EQ(PromptBox(tk, record, "@"), 'k');
  EXPECT_EQ(help, std::string(80, ' '));
  EXPECT_EQ(barAttr, 0x00);  // background of "Bottom.Text" (07h) in both nibbles
}

}  // namespace
}  // namespace toolkit::testing
