// Turns frames of PC cells into the bytes that show them on a terminal.
//
// Pure: a frame goes in, bytes come out; nothing is written anywhere. The
// writer keeps the frame it last rendered and sends only what changed: the
// cursor moves only where the next changed cell is not the next one along,
// the rendition only where it changes, runs of one character go out as REP
// as far as the terminal repeats them (SetRepeats). An unchanged frame
// gives no bytes at all.
#pragma once

#include <string>
#include <vector>

#include "platform/terminal.h"
#include "platform/tty/capabilities.h"
#include "platform/tty/text_style.h"

namespace platform::tty {

class ScreenWriter {
 public:
  explicit ScreenWriter(TerminalCaps caps);

  // Appends the bytes that turn the terminal's screen into `frame`. Only the
  // part inside `visible` (the terminal's present size) is drawn.
  void Render(const Frame& frame, Size visible, std::string& out);
  // The terminal's screen is unknown (new, resized, or used by another
  // program): the next Render clears it and draws every cell.
  void Invalidate() { full_ = true; }

  // Taking the terminal: alternate screen, line-drawing set enabled, cursor
  // hidden. Leaving it: renditions reset, cursor shown, normal screen.
  std::string EnterSequence();
  std::string LeaveSequence() const;

  // Whether runs of one character go out as REP, for one-byte characters
  // and for UTF-8 ones: only as far as the terminal has shown it repeats.
  void SetRepeats(bool oneByte, bool wide);

  const TerminalCaps& caps() const { return caps_; }

 private:
  struct Glyph {
    char bytes[4];
    int length;
    bool acs;
  };
  Glyph GlyphOf(Cell cell, const TextStyle& style) const;
  bool Repeats(const Glyph& glyph) const;
  bool UsesAcs() const { return !caps_.utf8 || caps_.multiplexerAcs; }
  void MoveTo(int row, int col, std::string& out);
  void PutRun(const Glyph& glyph, const TextStyle& style, int count, std::string& out);
  void RenderRow(const Frame& frame, int row, int width, std::string& out);
  void SetCursor(const Frame& frame, Size visible, std::string& out);

  TerminalCaps caps_;
  std::vector<Cell> last_;
  int lastCols_ = 0, lastRows_ = 0;
  bool lastBlink_ = false;
  bool full_ = true;
  // What the terminal is known to be in; row/col -1 when unknown.
  int row_ = -1, col_ = -1;  // counted from 0; col_ == width: wrap pending
  int width_ = 0, height_ = 0;
  TextStyle pen_;
  bool penKnown_ = false;
  bool acsOn_ = false;
  int cursorShape_ = -1;  // CursorShape shown, -1 unknown
};

}  // namespace platform::tty
