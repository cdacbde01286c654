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
// repaint wipes what the question wrote. The question ends with a request
// for the device attributes (CSI c), which every VT100-class terminal
// answers, and a terminal answers in order: once that answer is in, a
// position report that has not come will not come, and nothing of the
// question's is still on its way.
//
// Pure: the caller sends Question(), feeds the answers the key decoder
// swallowed to Answer() and Attributes(), and uses REP only as far as
// RepeatsOneByte() and RepeatsWide() say. No answer by the deadline (a
// terminal that answers nothing) means no REP.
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
  // The device attributes came: the answers still open are no. True when
  // that settled one.
  bool Attributes(std::int64_t nowMs);
  // Asked and neither answered in full nor timed out.
  bool Waiting(std::int64_t nowMs) const;
  // Asked, and an answer of the question's (the device attributes last)
  // may still be on its way: neither all in nor timed out.
  bool Outstanding(std::int64_t nowMs) const;
  std::int64_t Deadline() const { return deadline_; }
  bool Asked() const { return asked_; }

  bool RepeatsOneByte() const { return ascii_; }
  bool RepeatsWide() const { return wide_; }

 private:
  bool asked_ = false;
  std::int64_t deadline_ = 0;
  bool ascii_ = false, wide_ = false;          // what the answers showed
  bool asciiOpen_ = false, wideOpen_ = false;  // answers still awaited
  bool attributesOpen_ = false;
};

}  // namespace platform::tty
