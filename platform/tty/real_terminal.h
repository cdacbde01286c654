// The terminal VARNCFG runs on: a POSIX terminal described by terminfo.
//
//   std::string error;
//   std::unique_ptr<platform::RealTerminal> term = platform::RealTerminal::Open(error);
//   if (!term) { std::fprintf(stderr, "%s\n", error.c_str()); return 1; }
//
// Open returns nullptr, with the reason in `error` and the terminal left
// untouched, when standard input or output is not a terminal, the terminal
// type is unknown to terminfo, or the terminal is smaller than 80 x 24.
// Otherwise it owns the terminal from then on: raw keyboard (no signal keys,
// no flow control), alternate screen, cursor hidden. Shutdown (or the
// destructor, exit(), or an ending signal: platform/ending.h) gives it back
// as it was found, file status flags (O_NONBLOCK) included; so does a stop
// by SIGTSTP from outside. Each time it takes the terminal the flags are
// set as found at start again, whatever a child left, and the modes other
// programs leave on are switched off first (terminal_modes.h). Continued
// after any stop, while in the foreground, it takes the terminal again and
// draws every cell. Suspend hands it on for a child on a blank screen. Once a
// run it asks the terminal whether it repeats characters (repeat_probe.h)
// and uses REP only as far as the answer says; answers still on their way
// when it hands the terminal on (shell, stop, end) are waited for and
// dropped, so they never reach the next program as typed.
//
// Environment: TERM picks the terminfo entry (unset: refused); NO_COLOR (non-empty) renders
// monochrome; ESCDELAY (milliseconds, default 20) is how long a lone Esc
// waits for the rest of a key sequence, counted from the last byte that came.
// Where the terminal reports the mouse (TerminalCaps::reportsMouse) button
// presses and releases are asked for while the terminal is taken, unless
// VARN_MOUSE is 0; they come out of ReadByte as MouseInput.
#pragma once

#include <termios.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/terminal.h"
#include "platform/tty/key_decoder.h"
#include "platform/tty/repeat_probe.h"
#include "platform/tty/screen_writer.h"

namespace platform {

class RealTerminal final : public Terminal {
 public:
  static std::unique_ptr<RealTerminal> Open(std::string& error);
  ~RealTerminal() override;
  RealTerminal(const RealTerminal&) = delete;
  RealTerminal& operator=(const RealTerminal&) = delete;

  Size GetSize() const override { return startSize_; }
  bool IsMonochrome() const override { return writer_.caps().colours == 0; }
  void Present(const Frame& frame) override;
  int ReadByte() override;
  MouseEvent TakeMouse() override { return mouse_; }
  bool Suspend() override;
  bool Resume() override;
  void Shutdown() override;

 private:
  RealTerminal(tty::TerminalCaps caps, tty::KeyDecoderOptions keys, termios found, Size size);
  // Stops, continues, resizes and ending signals reach this terminal.
  void WatchSignals();
  // Raw modes, alternate screen, every cell to be drawn; `dropTypedKeys`:
  // what was typed before (for another program) is dropped.
  void TakeTerminal(bool dropTypedKeys);
  void GiveBack();
  // The two places the terminal changes hands; whatever is switched on for
  // this program alone is switched here. TakeBackSequence: what taking the
  // terminal sends, at start and after every hand-on (the Alt-Z shell, a
  // stop). HandOn: the normal screen and the modes as found, for the
  // shell, for a stop and at the end; LeaveSequence is its bytes.
  std::string TakeBackSequence();
  void HandOn();
  std::string LeaveSequence() const;
  // The file status flags of the terminal's descriptors as found at start.
  void PutBackFileFlags() const;
  void Send(const std::string& bytes);
  // Takes the terminal back after a stop, or notes a new size; true when
  // the whole screen must be drawn again.
  bool CheckScreen();
  bool StopHandingBack();
  bool TakeBackAfterStop();
  void BlankUserRows();
  // Draws the last frame again (after a resize while waiting for a key).
  void Repaint();
  // Hands the answers the decoder swallowed to the REP probe. While a
  // repeat answer is awaited and `waitMs` is 0 or more, it first takes in
  // what the terminal has sent, waiting up to `waitMs` for the answer.
  void TakeAnswers(int waitMs);
  // Before the terminal goes to another program (the shell, the end, a
  // stop): the answers still on their way are waited for, up to the
  // probe's deadline, so that none reaches that program as typed.
  void AwaitAnswers();
  // Feeds the decoder what the terminal sends within `waitMs`; false when
  // nothing came in that time or the terminal is gone, true also when a
  // signal cut the wait short.
  bool ReadTerminal(int waitMs);

  tty::ScreenWriter writer_;
  tty::KeyDecoder decoder_;
  tty::RepeatProbe probe_;
  bool probeWanted_ = false;
  // Mouse reports are asked for while this program's screens are shown;
  // every hand-on switches them off with the other foreign modes.
  bool mouseWanted_ = false;
  termios found_;
  // F_GETFL of standard input, output and error at start; -1 where that
  // descriptor is not the terminal.
  int foundFlags_[3] = {-1, -1, -1};
  Size startSize_;
  Size visible_;
  bool owned_ = false;  // raw mode and alternate screen in force
  bool shut_ = false;
  bool lost_ = false;  // the terminal hung up: no key can come again
  // Continued in the background: the terminal is the shell's for now.
  bool inBackground_ = false;
  // Given back for a stop asked from outside, not yet taken again.
  bool handedBack_ = false;
  std::string out_;
  MouseEvent mouse_;  // the last report ReadByte announced
  // A copy of the last frame, so a resize can be repainted at once.
  std::vector<Cell> lastCells_;
  Frame lastFrame_;
};

}  // namespace platform
