#include "platform/tty/screen_writer.h"

#include <algorithm>
#include <utility>

#include "platform/tty/control_sequences.h"
#include "records/cp437.h"

namespace platform::tty {

namespace {

int Digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

// The line-drawing keys tmux and screen draw as exactly these characters in
// a UTF-8 window: the medium shade and the single lines. Double lines have
// no key and stay UTF-8.
char MultiplexerAcsKey(char32_t unicode) {
  static constexpr std::pair<char32_t, char> Keys[] = {
      {0x2592, 'a'}, {0x2500, 'q'}, {0x2502, 'x'}, {0x250C, 'l'}, {0x2510, 'k'}, {0x2514, 'm'},
      {0x2518, 'j'}, {0x251C, 't'}, {0x2524, 'u'}, {0x2534, 'v'}, {0x252C, 'w'}, {0x253C, 'n'}};
  for (const auto& [u, key] : Keys)
    if (u == unicode) return key;
  return 0;
}

}  // namespace

ScreenWriter::ScreenWriter(TerminalCaps caps) : caps_(std::move(caps)) {}

std::string ScreenWriter::EnterSequence() {
  full_ = true;
  cursorShape_ = -1;
  std::string out = caps_.enterAltScreen;
  out += caps_.enableAcs;
  out += caps_.hideCursor;
  return out;
}

std::string ScreenWriter::LeaveSequence() const {
  std::string out(sequences::NormalRendition);
  if (UsesAcs()) out += caps_.exitAcs;
  // No terminal reliably reports its cursor shape, so the shape the user
  // configured (DECSCUSR 0) is put back; terminfo's Se names a fixed shape
  // (a steady block on xterm) and would replace a blinking or bar cursor.
  if (caps_.cursorShapes)
    out += sequences::UserCursorShape;
  else
    out += caps_.resetCursorShape;
  out += caps_.showCursor;
  out += caps_.exitAltScreen;
  return out;
}

ScreenWriter::Glyph ScreenWriter::GlyphOf(Cell cell, const TextStyle& style) const {
  Glyph g{{' '}, 1, false};
  if (style.invisible) return g;
  const records::Cp437Glyph& entry = records::Cp437Table[cell.ch];
  if (caps_.utf8) {
    const char key = caps_.multiplexerAcs ? MultiplexerAcsKey(entry.unicode) : 0;
    const char mapped = key != 0 ? caps_.acs[static_cast<unsigned char>(key)] : 0;
    if (mapped != 0) {
      g.bytes[0] = mapped;
      g.acs = true;
      return g;
    }
    g.length = records::AppendUtf8(entry.unicode, g.bytes);
    return g;
  }
  if (entry.acs != 0) {
    const char mapped = caps_.acs[static_cast<unsigned char>(entry.acs)];
    if (mapped != 0) {
      g.bytes[0] = mapped;
      g.acs = true;
      return g;
    }
  }
  g.bytes[0] = entry.ascii;
  return g;
}

void ScreenWriter::MoveTo(int row, int col, std::string& out) {
  if (row_ == row && col_ == col) return;
  // The cheapest of: CR, CR LF, cursor forward, cursor position.
  std::string best = "\x1b[";
  if (row > 0 || col > 0) AppendNumber(best, row + 1);
  if (col > 0) {
    best.push_back(';');
    AppendNumber(best, col + 1);
  }
  best.push_back('H');
  const bool wrapPending = col_ == width_;
  const bool rowKnown = row_ >= 0 && (!wrapPending || caps_.lateWrap);
  if (rowKnown && col == 0 && row == row_) {
    best = "\r";
  } else if (rowKnown && col == 0 && row == row_ + 1) {
    best = "\r\n";
  } else if (row_ == row && col_ >= 0 && !wrapPending && col > col_) {
    const int n = col - col_;
    if (static_cast<std::size_t>(3 + (n > 1 ? Digits(n) : 0)) < best.size()) {
      best = "\x1b[";
      if (n > 1) AppendNumber(best, n);
      best.push_back('C');
    }
  }
  out += best;
  row_ = row;
  col_ = col;
}

// One-byte and UTF-8 characters are repeated each only where the terminal
// has shown it repeats them: tmux, even when it passes for xterm, repeats
// only the first.
bool ScreenWriter::Repeats(const Glyph& glyph) const {
  return glyph.length == 1 ? caps_.repeatChar : caps_.repeatWide;
}

void ScreenWriter::SetRepeats(bool oneByte, bool wide) {
  caps_.repeatChar = oneByte;
  caps_.repeatWide = wide;
}

void ScreenWriter::PutRun(const Glyph& glyph, const TextStyle& style, int count, std::string& out) {
  if (glyph.acs != acsOn_) {
    out += glyph.acs ? caps_.enterAcs : caps_.exitAcs;
    acsOn_ = glyph.acs;
  }
  AppendStyleChange(penKnown_ ? &pen_ : nullptr, style, caps_.colours, out);
  pen_ = style;
  penKnown_ = true;
  const std::size_t glyphBytes = static_cast<std::size_t>(glyph.length);
  out.append(glyph.bytes, glyphBytes);
  int left = count - 1;
  if (left > 0 && Repeats(glyph) &&
      static_cast<std::size_t>(3 + Digits(left)) < glyphBytes * static_cast<std::size_t>(left)) {
    out += "\x1b[";
    AppendNumber(out, left);
    out.push_back('b');
    left = 0;
  }
  for (; left > 0; --left) out.append(glyph.bytes, glyphBytes);
  col_ += count;
  if (col_ >= width_) {
    col_ = width_;
    // Without the late wrap the terminal went on to the next row already.
    if (caps_.autoMargin && !caps_.lateWrap) row_ = col_ = -1;
  }
}

void ScreenWriter::RenderRow(const Frame& frame, int row, int width, std::string& out) {
  const Cell* cells = frame.cells + static_cast<std::size_t>(row) * frame.cols;
  const Cell* before = last_.data() + static_cast<std::size_t>(row) * frame.cols;
  auto dirty = [&](int c) { return full_ || cells[c] != before[c]; };
  // A terminal that wraps at once would scroll on the bottom right cell.
  if (row == height_ - 1 && width == width_ && caps_.autoMargin && !caps_.lateWrap) --width;
  int c = 0;
  while (c < width) {
    if (!dirty(c)) {
      ++c;
      continue;
    }
    // Writing over a few unchanged cells may beat moving the cursor past them.
    if (row_ == row && col_ >= 0 && col_ < c && c - col_ <= 4) {
      std::string over;
      const TextStyle saved = pen_;
      const bool savedKnown = penKnown_, savedAcs = acsOn_;
      const int savedCol = col_;
      for (int g = col_; g < c; ++g) {
        const TextStyle style = StyleOf(cells[g].attr, frame.blink, caps_.colours);
        PutRun(GlyphOf(cells[g], style), style, 1, over);
      }
      std::string move;
      const int savedRow = row_;
      row_ = savedRow;
      col_ = savedCol;
      MoveTo(row, c, move);
      if (over.size() <= move.size()) {
        out += over;
      } else {
        out += move;
        pen_ = saved;
        penKnown_ = savedKnown;
        acsOn_ = savedAcs;
      }
      col_ = c;
      row_ = row;
    }
    MoveTo(row, c, out);
    // One run: cells equal to this one, changed or not, to the first change
    // of character or attribute.
    int end = c + 1;
    while (end < width && cells[end] == cells[c]) ++end;
    const TextStyle style = StyleOf(cells[c].attr, frame.blink, caps_.colours);
    const Glyph glyph = GlyphOf(cells[c], style);
    // Trailing unchanged cells of the run are only worth it for REP.
    if (!Repeats(glyph))
      while (end > c + 1 && !dirty(end - 1)) --end;
    PutRun(glyph, style, end - c, out);
    c = end;
  }
}

void ScreenWriter::SetCursor(const Frame& frame, Size visible, std::string& out) {
  const int shape = static_cast<int>(frame.cursor);
  if (frame.cursor != CursorShape::Hidden) {
    const int row = std::clamp(frame.cursorRow, 1, std::max(1, visible.rows)) - 1;
    const int col = std::clamp(frame.cursorCol, 1, std::max(1, visible.cols)) - 1;
    MoveTo(row, col, out);
  }
  if (shape == cursorShape_) return;
  if (frame.cursor == CursorShape::Hidden) {
    out += caps_.hideCursor;
  } else {
    if (caps_.cursorShapes)
      out += frame.cursor == CursorShape::Underline ? sequences::UnderlineCursor
                                                    : sequences::BlockCursor;
    if (cursorShape_ <= 0) out += caps_.showCursor;
  }
  cursorShape_ = shape;
}

void ScreenWriter::Render(const Frame& frame, Size visible, std::string& out) {
  if (frame.cols != lastCols_ || frame.rows != lastRows_ || frame.blink != lastBlink_) full_ = true;
  const std::size_t cellCount = static_cast<std::size_t>(frame.cols) * frame.rows;
  if (last_.size() != cellCount) last_.assign(cellCount, Cell{});
  if (visible.cols != width_ || visible.rows != height_) full_ = true;
  width_ = std::max(0, visible.cols);
  height_ = std::max(0, visible.rows);
  if (full_) {
    out += sequences::NormalRendition;
    if (acsOn_) out += caps_.exitAcs;
    out += sequences::ClearScreen;
    row_ = col_ = 0;
    pen_ = TextStyle{};
    penKnown_ = true;
    acsOn_ = false;
  }
  const int rows = std::min(frame.rows, height_);
  const int cols = std::min(frame.cols, width_);
  for (int r = 0; r < rows; ++r) RenderRow(frame, r, cols, out);
  std::copy(frame.cells, frame.cells + cellCount, last_.begin());
  lastCols_ = frame.cols;
  lastRows_ = frame.rows;
  lastBlink_ = frame.blink;
  full_ = false;
  if (width_ > 0 && height_ > 0) SetCursor(frame, {std::min(cols, width_), rows}, out);
}

}  // namespace platform::tty
