// Asks the terminal whether it repeats characters (REP, CSI n b), instead
// of trusting TERM: inside tmux or screen TERM often says xterm (after
// `su -` or over ssh, which drop TMUX and STY), and there a wrong guess
// leaves every shade row as a single character.
//
// The question: on the alternate screen, one character and a request to
// repeat it five times, then a cursor position request (CSI 6 n), once
// with an ASCII letter on row 2 and once with a UTF-8 character on row 3,
// since tmux repeats only the first and screen neither. A terminal that
// repeated answers column 7, one that did not column 2. Row 1 is avoided:
// its answer CSI 1 ; 2 R is also what Shift-F3 sends. The next full
// repaint wipes what the question wrote.
//
// Pure: the caller sends Question(), feeds the position reports the key
// decoder swallowed to Answer(), and uses REP only as far as
// RepeatsOneByte() and RepeatsWide() say. No answer by the deadline means
// no REP.
#pragma once

#include <cstdint>
#include <string>

#include "platform/tty/capabilities.h"

namespace platform::tty {

class RepeatProbe {
 public:
  static constexpr int AsciiRow = 2;
  static constexpr int WideRow = 3;
  static constexpr int RepeatedCol = 7;
  static constexpr int TimeoutMs = 2000;

  // Asks only a terminal that has REP and position reports in its terminfo
  // and an alternate screen to scribble on.
  static bool Possible(const TerminalCaps& caps);

  // The bytes to send right after entering the alternate screen; starts
  // the time-out at `nowMs`. `utf8`: ask about a UTF-8 character too.
  std::string Question(bool utf8, std::int64_t nowMs);
  // A cursor position report. True when it settled one of the two answers.
  bool Answer(int row, int col, std::int64_t nowMs);
  // Asked and neither answered in full nor timed out.
  bool Waiting(std::int64_t nowMs) const;
  bool Asked() const { return asked_; }

  bool RepeatsOneByte() const { return ascii_; }
  bool RepeatsWide() const { return wide_; }

 private:
  bool asked_ = false;
  std::int64_t deadline_ = 0;
  bool ascii_ = false, wide_ = false;          // what the answers showed
  bool asciiOpen_ = false, wideOpen_ = false;  // answers still awaited
};

}  // namespace platform::tty
