/*
 * Checks the bytes ScreenWriter produces, mostly by feeding them to libvterm and comparing the
 * interpreted screen with the grid of cells they came from. Load turns a terminal name into
 * capabilities, a ScreenWriter renders a Frame over the grid, Screen interprets the result, and
 * Matches compares it cell by cell through ExpectedChar. The writer remembers what it has drawn,
 * so tests keep one writer across renders to see the differences it sends. Where the exact
 * encoding matters (repeats, cursor changes, a single changed cell), the tests compare the bytes
 * themselves.
 */
#include "platform/tty/screen_writer.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <random>
#include <string>
#include <vector>

#include "records/cp437.h"
#include "tests/tty/pc_colours.h"

namespace platform::tty {
namespace {

constexpr int Cols = 80;
constexpr int Rows = 25;

// Owns one libvterm terminal of Rows by Cols. The screen layer belongs to the terminal, so freeing
// the terminal releases both; copying is deleted because two owners would free it twice.
class Screen {
 public:
  explicit Screen(bool utf8) : vt_(vterm_new(Rows, Cols)) {
    // The encoding has to be set before the first bytes arrive, as it decides how bytes from 0x80
    // up are read.
    vterm_set_utf8(vt_, utf8);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~Screen() { vterm_free(vt_); }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;
  void Write(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
  // Row and column count from 0 here, while a Frame's cursor and the escape sequences count from
  // 1.
  VTermScreenCell At(int row, int col) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
    return cell;
  }
  VTermPos Cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
};

// What libvterm shows for a character of the DEC line-drawing set.
char32_t DecGraphic(char acs) {
  VTerm* vt = vterm_new(1, 4);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_reset(screen, 1);
  // ESC ( 0 selects the line-drawing set for the characters that follow, so 'q' comes back as
  // U+2500. Asking libvterm keeps the expected glyph the same as the one Screen will show.
  const std::string bytes = std::string("\x1b(0") + acs;
  vterm_input_write(vt, bytes.data(), bytes.size());
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen, VTermPos{0, 0}, &cell);
  vterm_free(vt);
  return cell.chars[0];
}

// Gives -1 for a colour that isn't held as a palette number, such as the terminal's default, so it
// can't pass for a palette entry in a comparison.
int Index(const VTermColor& c) { return VTERM_COLOR_IS_INDEXED(&c) ? c.indexed.idx : -1; }

// What a cell of the grid must look like on the interpreted screen.
char32_t ExpectedChar(const TerminalCaps& caps, Cell cell) {
  // The second argument is fixed at false, so expectations hold only for frames rendered with
  // blinking off.
  const TextStyle style = StyleOf(cell.attr, false, caps.colours);
  if (style.invisible) return ' ';
  const records::Cp437Glyph& g = records::Cp437Table[cell.ch];
  if (caps.utf8) return g.unicode == 0xA0 ? 0xA0 : g.unicode;
  // The line-drawing key counts only if the terminal maps it to itself; otherwise the plain ASCII
  // substitute is expected.
  if (g.acs && caps.acs[static_cast<unsigned char>(g.acs)] == g.acs) return DecGraphic(g.acs);
  return static_cast<unsigned char>(g.ascii);
}

// Compares every cell's glyph and colours against the grid.
::testing::AssertionResult Matches(const Screen& screen, const std::vector<Cell>& grid,
                                   const TerminalCaps& caps) {
  for (int r = 0; r < Rows; ++r) {
    for (int c = 0; c < Cols; ++c) {
      const Cell cell = grid[static_cast<std::size_t>(r * Cols + c)];
      const VTermScreenCell got = screen.At(r, c);
      // libvterm reports 0 for a cell nothing was written to, which looks the same as a space, so
      // both are accepted as a blank.
      const char32_t ch = got.chars[0] ? got.chars[0] : ' ';
      // The low four bits are the foreground and the high four the background: 0x1E is foreground
      // 14 on background 1.
      const int fg = cell.attr & 15, bg = cell.attr >> 4;
      bool ok = ch == ExpectedChar(caps, cell);
      if (caps.colours >= 16) {
        // The table translates PC colour numbers to the terminal's order: PC blue is 1, terminal
        // blue is 4.
        ok = ok && Index(got.fg) == TerminalColourOfPc[fg] &&
             Index(got.bg) == TerminalColourOfPc[bg];
      } else if (caps.colours == 8) {
        // With eight colours only the low three bits select a colour and bold stands for a bright
        // foreground: 0x1F must show colour 7 in bold on colour 1. Where foreground equals
        // background the bold state is left unchecked.
        ok = ok && Index(got.fg) == TerminalColourOfPc[fg & 7] &&
             Index(got.bg) == TerminalColourOfPc[bg & 7] &&
             (fg == bg || (got.attrs.bold != 0) == ((fg & 8) != 0));
      } else if (fg != bg) {
        // Without colours, reverse video stands for a background of higher number than the
        // foreground, both taken without their bright bit: 0x70 is reversed (7 > 0), 0x07 and 0x1F
        // are not. Equal foreground and background leave only the character to compare.
        const bool reverse = (bg & 7) > (fg & 7);
        ok = ok && (got.attrs.reverse != 0) == reverse && (got.attrs.bold != 0) == ((fg & 8) != 0);
      }
      // Stops at the first differing cell. Position is printed from 1, and the cell's bytes are
      // cast to int so they print as numbers instead of characters.
      if (!ok)
        return ::testing::AssertionFailure()
               << "row " << r + 1 << " col " << c + 1 << ": cell " << int(cell.ch) << "/"
               << int(cell.attr) << " shows U+" << std::hex << static_cast<std::uint32_t>(ch)
               << " fg " << std::dec << Index(got.fg) << " bg " << Index(got.bg) << " bold "
               << got.attrs.bold << " reverse " << got.attrs.reverse;
    }
  }
  return ::testing::AssertionSuccess();
}

// A random edit as the toolkit makes them: a filled block, a text, a
// repainted block, or a single cell.
void RandomEdit(std::mt19937& rng, std::vector<Cell>& grid) {
  // Both bounds are included, hence the Cols - 1 and Rows - 1 below.
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int x = pick(0, Cols - 1), y = pick(0, Rows - 1);
  // The size is limited by the corner already picked, so a block can't leave the grid: at x = 79
  // the only width is 1.
  const int w = pick(1, Cols - x), h = pick(1, Rows - y);
  const auto attr = static_cast<std::uint8_t>(pick(0, 255));
  const auto ch = static_cast<std::uint8_t>(pick(0, 255));
  auto at = [&](int cx, int cy) -> Cell& { return grid[static_cast<std::size_t>(cy * Cols + cx)]; };
  switch (pick(0, 3)) {
    case 0:
      for (int r = y; r < y + h; ++r)
        for (int c = x; c < x + w; ++c) at(c, r) = {ch, attr};
      break;
    case 1:
      // A text stays on one row, at most 30 cells long, with a new character for each cell but one
      // attribute throughout.
      for (int c = x; c < x + w && c < x + 30; ++c)
        at(c, y) = {static_cast<std::uint8_t>(pick(0, 255)), attr};
      break;
    // Only attributes change here, so the writer must notice a cell whose character stayed the
    // same.
    case 2:
      for (int r = y; r < y + h; ++r)
        for (int c = x; c < x + w; ++c) at(c, r).attr = attr;
      break;
    default:
      at(x, y) = {ch, attr};
  }
}

struct Setup {
  const char* term;
  bool utf8;
  int colours = -1;         // overrides the entry's colour count (0: NO_COLOR)
  bool repeatWide = false;  // a terminal that repeats UTF-8 characters too
};

TerminalCaps Load(const Setup& setup) {
  TerminalCaps caps;
  std::string error;
  // EXPECT and not ASSERT, because ASSERT can only return from a void function; after a failure
  // the caller carries on with whatever caps holds.
  EXPECT_TRUE(LoadTerminalCaps(setup.term, setup.utf8, setup.colours == 0, caps, error)) << error;
  // Only positive counts override the entry; 0 has already gone in as the no-colour argument, and
  // -1 keeps the entry's count.
  if (setup.colours > 0) caps.colours = setup.colours;
  // Repeating wide characters needs the REP sequence itself, so an entry without it keeps this
  // off.
  caps.repeatWide = setup.repeatWide && caps.repeatChar;
  return caps;
}

class ScreenWriterOnTerminal : public ::testing::TestWithParam<Setup> {};

// Writer and screen live through all 60 steps, so from the second step on each render has to bring
// the old picture up to date, and anything it wrongly leaves out stays visible as a mismatch.
TEST_P(ScreenWriterOnTerminal, RandomEditsShowExactly) {
  const TerminalCaps caps = Load(GetParam());
  Screen screen(GetParam().utf8);
  ScreenWriter writer(caps);
  screen.Write(writer.EnterSequence());
  std::vector<Cell> grid(Cols * Rows, Cell{0xB1, 0x07});
  // The fixed seed makes a failing step repeatable with the same standard library; the
  // distributions may give other numbers with another one.
  std::mt19937 rng(1234);
  for (int step = 0; step < 60; ++step) {
    if (step > 0) RandomEdit(rng, grid);
    // The cursor is given as column, then row, both from 1, and moves diagonally: step 59 puts it
    // at column 60, row 10. Every third step hides it.
    Frame frame{grid.data(),
                Cols,
                Rows,
                1 + step % Cols,
                1 + step % Rows,
                step % 3 == 0 ? CursorShape::Hidden : CursorShape::Underline,
                false};
    std::string out;
    writer.Render(frame, {Cols, Rows}, out);
    screen.Write(out);
    // ASSERT ends the test here, since later steps build on this picture and would only repeat the
    // failure.
    ASSERT_TRUE(Matches(screen, grid, caps)) << "after edit " << step;
    if (frame.cursor != CursorShape::Hidden) {
      EXPECT_EQ(screen.Cursor().row, frame.cursorRow - 1);
      EXPECT_EQ(screen.Cursor().col, frame.cursorCol - 1);
    }
    // Rendering the same frame again shows that the writer recorded both the cells and the cursor
    // it had just sent.
    std::string again;
    writer.Render(frame, {Cols, Rows}, again);
    EXPECT_EQ(again, "") << "an unchanged frame writes nothing";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, ScreenWriterOnTerminal,
    ::testing::Values(Setup{"xterm-256color", true}, Setup{"xterm-256color", false},
                      Setup{"xterm", true}, Setup{"xterm", false}, Setup{"linux", true},
                      Setup{"linux", false}, Setup{"vt100", true}, Setup{"vt100", false},
                      Setup{"xterm-256color", true, 16}, Setup{"xterm-256color", true, 0},
                      Setup{"xterm-256color", true, -1, true}, Setup{"tmux-256color", true},
                      Setup{"screen-256color", true}, Setup{"screen", false}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores and must differ from each other,
      // so dashes are replaced and each setting that sets two entries apart adds a suffix: the
      // 16-colour entry becomes xterm_256color_utf8_16_colours.
      std::string name = info.param.term;
      for (char& c : name)
        if (c == '-') c = '_';
      name += info.param.utf8 ? "_utf8" : "_C";
      if (info.param.colours >= 0) name += "_" + std::to_string(info.param.colours) + "_colours";
      if (info.param.repeatWide) name += "_repeating_unicode";
      return name;
    });

// After the terminal shrinks nothing is drawn outside it; when it grows
// back the whole grid shows again.
TEST(ScreenWriter, ClipsToTheVisibleSize) {
  const TerminalCaps caps = Load({"xterm-256color", true});
  ScreenWriter writer(caps);
  std::vector<Cell> grid(Cols * Rows, Cell{'x', 0x1E});
  Frame frame{grid.data(), Cols, Rows, 80, 25, CursorShape::Underline, false};
  // Each size gets a new, empty screen but the same writer, so the check passes only if a change
  // of size redraws all the visible cells and not just changed ones.
  for (Size small : {Size{40, 10}, Size{1, 1}, Size{0, 0}}) {
    Screen screen(true);
    std::string out;
    writer.Render(frame, small, out);
    screen.Write(out);
    for (int r = 0; r < Rows; ++r) {
      for (int c = 0; c < Cols; ++c) {
        const bool inside = r < small.rows && c < small.cols;
        // 0 means the cell was never written, which is stricter than blank: even a space outside
        // the visible size fails.
        ASSERT_EQ(screen.At(r, c).chars[0], inside ? U'x' : 0U) << r << "," << c;
      }
    }
    // The frame's cursor is at column 80, row 25, outside each of these sizes, yet must not end up
    // below the visible rows. With no rows there is no place to check.
    if (small.rows > 0) {
      EXPECT_LT(screen.Cursor().row, small.rows);
    }
  }
  Screen screen(true);
  std::string out;
  writer.Render(frame, {Cols, Rows}, out);
  screen.Write(out);
  EXPECT_TRUE(Matches(screen, grid, caps));
}

// A screen of blanks goes out in few bytes: one character and a repeat
// count per row.
TEST(ScreenWriter, RunsUseRepeat) {
  ScreenWriter writer(Load({"xterm-256color", true}));
  std::vector<Cell> grid(Cols * Rows, Cell{' ', 0x1F});
  Frame frame{grid.data(), Cols, Rows, 1, 1, CursorShape::Hidden, false};
  std::string out;
  writer.Render(frame, {Cols, Rows}, out);
  // 2000 cells in under 300 bytes leaves less than 12 bytes a row on average, which is out of
  // reach without repeat counts.
  EXPECT_LT(out.size(), 300U);
  // Index 410 is row 5, column 10 from 0, so the sequence moves to 6;11. Attribute 0x70 is black
  // on light grey, sent as 30;47, and nothing else may be written.
  grid[5 * Cols + 10] = {'A', 0x70};
  std::string one;
  writer.Render(frame, {Cols, Rows}, one);
  EXPECT_EQ(one, "\x1b[6;11H\x1b[30;47mA");
}

// True when a REP sequence follows a UTF-8 character somewhere in `out`.
bool RepeatsUtf8(const std::string& out) {
  for (std::size_t at = out.find("\x1b["); at != std::string::npos;
       at = out.find("\x1b[", at + 1)) {
    std::size_t end = at + 2;
    while (end < out.size() && out[end] >= '0' && out[end] <= '9') ++end;
    if (at > 0 && (static_cast<unsigned char>(out[at - 1]) & 0x80) && end < out.size() &&
        out[end] == 'b')
      return true;
  }
  return false;
}

// A UTF-8 character is repeated only where the terminal has shown it repeats
// it, a one-byte character only where it repeats those. Under tmux and
// screen TERMs in UTF-8 the shade and the single lines go out as their
// line-drawing keys (the multiplexer draws the same characters), double
// lines as UTF-8; other terminals in UTF-8 never get the line-drawing set.
TEST(ScreenWriter, RepeatsAndLineDrawingPerTerminal) {
  struct Row {
    const char* term;
    bool utf8;
    bool oneByte, wide;  // what the terminal showed it repeats
    std::uint8_t ch;
    std::string row;  // what one full row of `ch` looks like after the first row
  };
  // Works on strings because a UTF-8 character is several bytes and can't be given to
  // std::string's fill constructor.
  auto times = [](const char* s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  // In the repeated rows the character goes out once and REP adds 79 more, which fills the 80
  // columns.
  const Row rows[] = {
      {"xterm-256color", true, true, false, 0xB1, times("\u2592", Cols)},
      {"xterm-256color", true, true, false, 0xCD, times("\u2550", Cols)},
      {"xterm-256color", true, false, false, 0xB1, times("\u2592", Cols)},
      {"xterm-256color", true, true, true, 0xB1, "\u2592\x1b[79b"},
      {"xterm-256color", true, true, true, 0xCD, "\u2550\x1b[79b"},
      {"xterm-256color", false, true, false, 0xCD, "q\x1b[79b"},
      {"xterm-256color", false, false, false, 0xC4, times("q", Cols)},
      {"tmux-256color", true, false, false, 0xB1, times("a", Cols)},
      {"tmux-256color", true, true, false, 0xB1, "a\x1b[79b"},
      {"tmux-256color", true, true, false, 0xC4, "q\x1b[79b"},
      {"tmux-256color", true, true, false, 0xCD, times("\u2550", Cols)},
      {"screen-256color", true, false, false, 0xB3, times("x", Cols)},
      {"screen-256color", true, false, false, 0xBA, times("\u2551", Cols)},
      {"linux", true, false, false, 0xB1, times("\u2592", Cols)},
      {"linux", true, false, false, 0xC4, times("\u2500", Cols)},
  };
  for (const Row& row : rows) {
    const TerminalCaps caps = Load({row.term, row.utf8});
    ScreenWriter writer(caps);
    // Set before the first render, so the whole screen is encoded under the row's own answers and
    // not those implied by the terminal's entry.
    writer.SetRepeats(row.oneByte, row.wide);
    std::vector<Cell> grid(Cols * Rows, Cell{row.ch, 0x07});
    Frame frame{grid.data(), Cols, Rows, 1, 1, CursorShape::Hidden, false};
    std::string out = writer.EnterSequence();
    writer.Render(frame, {Cols, Rows}, out);
    const std::string what = std::string(row.term) + (row.utf8 ? " UTF-8 " : " C ") +
                             std::to_string(row.ch) + " " + out.substr(0, 200);
    // Looking between two line ends picks out a row free of the positioning, colours and character
    // set selection that may surround the first one.
    EXPECT_NE(out.find("\r\n" + row.row + "\r\n"), std::string::npos) << what;
    if (!row.wide) {
      EXPECT_FALSE(RepeatsUtf8(out)) << what;
    }
    // rfind with position 0 tests for a prefix. For the other UTF-8 terminals neither shift-out
    // (0x0e) nor the selection of the line-drawing set may occur anywhere in the output.
    if (row.utf8 && std::string(row.term).rfind("tmux", 0) != 0 &&
        std::string(row.term).rfind("screen", 0) != 0) {
      EXPECT_EQ(out.find_first_of("\x0e"), std::string::npos) << what;
      EXPECT_EQ(out.find("\x1b(0"), std::string::npos) << what;
    }
    // The right bytes must also give the right picture, so the same output is interpreted and
    // compared with the grid.
    Screen screen(row.utf8);
    screen.Write(out);
    EXPECT_TRUE(Matches(screen, grid, caps)) << what;
  }
}

TEST(TerminalCaps, TerminalsThatCannotPlaceTheCursorAreRefused) {
  TerminalCaps caps;
  std::string error;
  // "dumb" has to fail with this very message; for the unknown name only the failure is checked.
  EXPECT_FALSE(LoadTerminalCaps("dumb", true, false, caps, error));
  EXPECT_EQ(error, "the terminal cannot place its cursor");
  EXPECT_FALSE(LoadTerminalCaps("no-such-terminal", true, false, caps, error));
  EXPECT_TRUE(LoadTerminalCaps("xterm-256color", true, true, caps, error));
  EXPECT_EQ(caps.colours, 0) << "NO_COLOR renders monochrome";
}

// Cursor kinds: DECSCUSR where the terminal has it, else only shown or hidden.
TEST(ScreenWriter, CursorKinds) {
  struct Row {
    const char* term;
    CursorShape shape;
    const char* expected;
  };
  // The frame's column 5, row 3 appears as 3;5, row first. The position comes before the shape and
  // the showing of the cursor, and hiding sends no position at all.
  const Row rows[] = {
      {"xterm-256color", CursorShape::Underline, "\x1b[3;5H\x1b[4 q\x1b[?12l\x1b[?25h"},
      {"xterm-256color", CursorShape::HalfBlock, "\x1b[3;5H\x1b[2 q\x1b[?12l\x1b[?25h"},
      {"xterm-256color", CursorShape::Hidden, "\x1b[?25l"},
      {"linux", CursorShape::HalfBlock, "\x1b[3;5H\x1b[?25h\x1b[?0c"},
  };
  for (const Row& row : rows) {
    ScreenWriter writer(Load({row.term, true}));
    std::vector<Cell> grid(Cols * Rows);
    Frame frame{grid.data(), Cols, Rows, 5, 3, CursorShape::Hidden, false};
    std::string out;
    writer.EnterSequence();
    writer.Render(frame, {Cols, Rows}, out);
    // The two renders before the measured one draw the cells and leave the cursor in a state other
    // than the one under test: hidden, or shown for the row that hides it. The last render then
    // holds the cursor change alone.
    if (row.shape == CursorShape::Hidden) frame.cursor = CursorShape::Underline;
    writer.Render(frame, {Cols, Rows}, out);
    frame.cursor = row.shape;
    std::string change;
    writer.Render(frame, {Cols, Rows}, change);
    EXPECT_EQ(change, row.expected) << row.term << " " << static_cast<int>(row.shape);
  }
}

// With blinking on, attribute bit 7 blinks instead of brightening the background.
TEST(ScreenWriter, BlinkMode) {
  const TerminalCaps caps = Load({"xterm-256color", true});
  ScreenWriter writer(caps);
  // 0x9E has bit 7 set, foreground 14 and background 1 or 9, depending on whether bit 7 means
  // blinking or brightness.
  std::vector<Cell> grid(Cols * Rows, Cell{'b', 0x9E});
  Screen screen(true);
  // Grid, writer and screen stay the same for both passes, so in the second only the frame's blink
  // flag differs, and that alone must cause a redraw.
  for (bool blink : {true, false}) {
    Frame frame{grid.data(), Cols, Rows, 1, 1, CursorShape::Hidden, blink};
    std::string out;
    writer.Render(frame, {Cols, Rows}, out);
    screen.Write(out);
    // The bottom right cell is the last of the grid, so the change must have reached the end of
    // the screen.
    const VTermScreenCell cell = screen.At(24, 79);
    EXPECT_EQ(cell.attrs.blink != 0, blink);
    EXPECT_EQ(Index(cell.bg), blink ? 4 : 12);  // blue, or light blue
    EXPECT_EQ(Index(cell.fg), 11);              // yellow
  }
}

}  // namespace
}  // namespace platform::tty
