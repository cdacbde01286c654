/*
 * Types scripted keys into one-line fields and checks the returned key, the buffer, the cells and
 * the cursor. Edit queues the keys and then calls GetStringXY, which reads until Enter, Ctrl-Enter
 * or Esc, so a script needs one of these at its end. The flags choose which characters a field
 * takes and whether cursor keys work. Text already in the buffer is replaced by a character typed
 * first, unless an editing key came before it.
 */
#include "toolkit/line_editor.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "toolkit/keys.h"
#include "toolkit_fixture.h"

namespace toolkit::testing {
namespace {

const std::string Home("\0\x47", 2), End("\0\x4F", 2), Left("\0\x4B", 2), Right("\0\x4D", 2),
    Del("\0\x53", 2), Ins("\0\x52", 2), F1("\0\x3B", 2);
constexpr char Fill = '\xB0';

class LineEditorTest : public ToolkitTest {
 protected:
  static constexpr int X = 10, Y = 5;

  std::uint8_t Edit(char* buffer, int maxLen, std::uint8_t flags, const std::string& keys) {
    terminal.PushKeys(keys);
    return GetStringXY(tk, X, Y, buffer, maxLen, flags, Role(toolkit::InputData));
  }
};

TEST_F(LineEditorTest, EditingCases) {
  struct Case {
    const char* start;
    int maxLen;
    std::uint8_t flags;
    std::string keys;
    std::uint8_t result;
    const char* text;   // the buffer afterwards
    const char* shown;  // the field's cells (fill shown as '.')
    int cursor;         // pos while the last key was read
  };
  // With ABCD in a field of 4, five Rights stop at 3 but End goes to 4. The first Ins switches to
  // overwriting, so x typed at 1 gives AxCD. Esc returns 27 with ABCD back in the buffer while the
  // field still shows ABCDXY, but from an empty start abc stays.
  const Case cases[] = {
      {"D:\\MAIL\\", 65, 0x4D, "Q\r", 13, "Q", "Q", 1},
      {"D:\\MAIL\\", 65, 0x4D, End + "X\r", 13, "D:\\MAIL\\X", "D:\\MAIL\\X", 9},
      {"D:\\MAIL\\", 65, 0x4D, "\bX\r", 13, "D:\\MAILX", "D:\\MAILX", 8},
      {"", 10, 0x4D, "a *b\r", 13, "AB", "AB", 2},
      {"", 2, 0x44, "1x23\r", 13, "12", "12", 2},
      {"ABCD", 4, 0x44, Home + Right + Right + Right + Right + Right + "\r", 13, "ABCD", "ABCD", 3},
      {"ABCD", 4, 0x44, End + "\r", 13, "ABCD", "ABCD", 4},
      {"ABCD", 4, 0x44, Left + "5\r", 13, "ABCD", "ABCD", 3},  // a full field takes nothing
      {"ABCD", 4, 0x44, "5\r", 13, "5", "5", 1},               // but is replaced at first
      {"ABCD", 10, 0xFF, Home + Right + Ins + "x\r", 13, "AxCD", "AxCD", 2},
      {"ABCD", 10, 0xFF, End + Ins + "xy\r", 13, "ABCDxy", "ABCDxy", 6},
      {"ABCD", 10, 0xFF, Home + "\b" + Del + Del + "\r", 13, "CD", "CD", 0},
      {"ABCD", 10, 0xFF, End + Del + Left + Left + Del + "\r", 13, "ABD", "ABD", 2},
      {"ABCD", 10, 0xFF, Left + Left + "\b\b\b" + "\n", 10, "CD", "CD", 0},
      {"ABCD", 10, 0xFF, Home + "12\t" + F1 + "\r", 13, "12ABCD", "12ABCD", 2},
      {"ABCD", 10, 0x01, Home + "x\r", 13, "X", "X", 1},  // without cursor keys Home is ignored
      // With cursor keys every extended key, Ins and F1 too, ends replace-on-first-key.
      {"ABCD", 10, 0xFF, F1 + "x\r", 13, "ABCDx", "ABCDx", 5},
      {"ABCD", 4, 0xFF, Ins + "x\r", 13, "ABCD", "ABCD", 4},
      {"ABCD", 4, 0x01, Ins + "x\r", 13, "X", "X", 1},
      {"", 5, 0xFF, "abc\x1B", 27, "abc", "abc", 3},
      {"ABCD", 10, 0xFF, End + "XY\x1B", 27, "ABCD", "ABCDXY", 6},
      {"ABCD", 10, 0xFF, "Z\x1B", 27, "ABCD", "Z", 1},
      {"", 3, 0x10, "\b  \x80\x1F \x7F \r", 13, "   ", "   ", 3},
  };
  for (const Case& c : cases) {
    tk.screen.Clear();
    char buffer[80] = {};
    std::strcpy(buffer, c.start);
    // Marks the bytes behind the terminator, so that the loop below can tell a cleared slot from
    // an untouched one.
    std::memset(buffer + std::strlen(buffer) + 1, 'q', sizeof buffer - std::strlen(buffer) - 1);
    const std::string label = std::string(c.start) + " / " + ::testing::PrintToString(c.keys);
    EXPECT_EQ(Edit(buffer, c.maxLen, c.flags, c.keys), c.result) << label;
    EXPECT_STREQ(buffer, c.text) << label;
    Present();
    std::string shown = terminal.Text(X, Y, c.maxLen);
    std::string expected = c.shown;
    expected.resize(static_cast<std::size_t>(c.maxLen), Fill);
    EXPECT_EQ(shown, expected) << label;
    EXPECT_EQ(AttrMap(X, Y, c.maxLen, {{'I', Role(toolkit::InputData)}}),
              std::string(static_cast<std::size_t>(c.maxLen), 'I'));
    EXPECT_EQ(terminal.At(X + c.maxLen, Y).ch, ' ') << "nothing beyond the field";
    // The cursor is hidden by now but keeps its column: position 3 is column 13.
    EXPECT_EQ(terminal.CursorCol(), X + c.cursor) << label;
    EXPECT_EQ(tk.screen.GetCursorKind(), CursorHidden);
    // A changed text clears the slot behind it; an unchanged one keeps the
    // slot's bytes, so accepting it changes nothing.
    const bool unchanged = std::strcmp(c.text, c.start) == 0;
    EXPECT_EQ(buffer[std::strlen(buffer)], '\0') << label;
    // The slot is maxLen + 1 bytes. Q typed over the 8-character path in a field of 65 must leave
    // bytes 2 to 65 zero.
    for (std::size_t i = std::strlen(buffer) + 1; i <= static_cast<std::size_t>(c.maxLen); ++i)
      EXPECT_EQ(buffer[i], unchanged ? 'q' : '\0') << label << " byte " << i;
  }
}

TEST_F(LineEditorTest, CursorKindFollowsInsAndEachCallStartsInInsertMode) {
  char buffer[11] = "ABCD";
  std::vector<platform::CursorShape> shapes;
  terminal.PushKeys(Home);
  terminal.onExhausted = [&] {
    shapes.push_back(terminal.Cursor());
    static const std::string script = Ins + Ins + "\r";
    return static_cast<unsigned char>(script[shapes.size() - 1]);
  };
  // Reads: Home(0, 47h), then Ins(0, 52h), Ins(0, 52h), Enter.
  Edit(buffer, 10, 0xFF, "");
  using S = platform::CursorShape;
  // The shape changes between keys, not between the two bytes of one: both reads of the first Ins
  // still see the half block, and the underline comes with the read after them.
  EXPECT_EQ(shapes,
            (std::vector<S>{S::HalfBlock, S::HalfBlock, S::Underline, S::Underline, S::HalfBlock}));
  terminal.onExhausted = nullptr;
  Edit(buffer, 10, 0xFF, Ins + "\r");
  Edit(buffer, 10, 0xFF, "\r");
  // The first of the two calls above ends in overwrite mode; the half block seen at the second
  // call's Enter shows that the mode was not carried over.
  EXPECT_EQ(terminal.Cursor(), S::HalfBlock);
}

TEST_F(LineEditorTest, CharacterClasses) {
  struct Case {
    std::uint8_t flags;
    std::string accepted;  // every key byte the field takes, in order
  };
  std::string upper, lower, digits;
  for (char c = 'A'; c <= 'Z'; ++c) upper += c;
  for (char c = 'a'; c <= 'z'; ++c) lower += c;
  for (char c = '0'; c <= '9'; ++c) digits += c;
  const Case cases[] = {
      {AllowUpper, upper + lower},
      {AllowLower, lower},
      {AllowUpper | AllowLower, upper + lower},
      {AllowDigits, digits},
      {AllowNameChars, "!#$%&'()-./:@[\\]^_`{}~"},
      {AllowSpace, " "},
      {AllowOtherChars, "\"*+,;<=>?[]|"},
      {AllowPathChars, "./:"},
      {AllowCursorKeys, ""},
  };
  for (const Case& c : cases) {
    std::string accepted;
    // Starts at 1, because a zero byte would begin an extended key and take the Enter as its scan
    // code.
    for (int k = 1; k < 256; ++k) {
      if (k == KeyBackspace || k == KeyCtrlEnter || k == KeyEnter || k == KeyEsc) continue;
      char buffer[2] = {};
      Edit(buffer, 1, c.flags, std::string(1, static_cast<char>(k)) + "\r");
      // Collects the key, not the stored character: under AllowUpper the key a counts as a
      // although the buffer holds A.
      if (buffer[0] != '\0') accepted += static_cast<char>(k);
      // Without AllowLower a letter is taken in upper case.
      if (k >= 'a' && k <= 'z' && c.flags == AllowUpper) {
        EXPECT_EQ(buffer[0], k - 32);
      }
    }
    std::string expected = c.accepted;
    // The loop collects keys in byte order, while the table groups its characters freely.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(accepted, expected) << int(c.flags);
  }
}

}  // namespace
}  // namespace toolkit::testing
