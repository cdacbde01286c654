// The end of the process, whichever way it comes: main returning or exit()
// (a fatal error among them), or a signal whose default action ends the
// process. This is the one place that knows what must not outlive the
// process, and undoes it in this order:
//
//   1. the Alt-Z shell's child: its process group gets SIGHUP (and SIGCONT,
//      should it be stopped), as a hang-up of the terminal would send, and
//      so does the job it holds the foreground with; the child is reaped,
//      and the two get a short while to end (ChildGraceMs), ended ones
//      waiting to be reaped elsewhere counting as ended;
//   2. a VARN.CFG this run created and has not saved yet (records'
//      new-file guard decides whether the file at the name is still it);
//   3. the terminal, where it is still this program's or nobody's (a
//      foreground nobody holds is made this process group's again; one the
//      job-control shell above held when the end began goes back to it,
//      and the terminal is left to that shell): the
//      leave bytes (while it is taken; the reset bytes while it is handed
//      on), then its modes and the file status flags of standard input,
//      output and error as found. Its writes give
//      up after TerminalWriteMs, so a stalled terminal (output stopped, or
//      nobody reading) never keeps a signalled process alive.
//
// Then a signal ends the process by that same signal. A signal the process
// was started with ignored stays ignored (nohup's SIGHUP, a parent's
// SIGPIPE). A SIGXFSZ the system sends for a write beyond the file size
// limit ends nothing: that write fails (EFBIG) and is reported as such.
//
// The handlers are in place while the terminal is taken or left for a stop,
// and while a child runs; otherwise (handed on as found, or given back for
// good) every ending signal has the disposition found. Signal
// dispositions, the terminal and the child are process state, so this is
// too: one set of them per process.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string_view>

namespace platform::ending {

// Every signal whose default action ends the process (signal(7)).
inline constexpr int EndingSignalCount = 20;
extern const int EndingSignals[EndingSignalCount];

// How long the Alt-Z shell's child gets to end after the hang-up, and how
// long the terminal's writes may wait for a terminal that takes nothing.
inline constexpr int ChildGraceMs = 1000;
inline constexpr int TerminalWriteMs = 250;

// The terminal as it is to be given back.
struct TerminalAsFound {
  int fd = -1;  // where the leave bytes go
  termios modes{};
  // F_GETFL of standard input, output and error; -1 where that descriptor
  // is not the terminal.
  int flags[3] = {-1, -1, -1};
};

// The terminal is this program's now (raw modes, alternate screen): at an
// end `leave` goes to it first. Puts the handlers in place.
void TerminalTaken(const TerminalAsFound& found, std::string_view leave);
// The terminal is handed on as found (to the Alt-Z shell): at an end,
// once the child has ended, `reset` goes to it (what switches off the
// modes a child may have left on), then its modes and flags as found.
void TerminalHandedOn(std::string_view reset);
// The terminal is given back for a stop: it is the shell's now, and an end
// meanwhile leaves it so (the handlers stay for the rest).
void TerminalLeftForStop();
// The terminal is given back for good: not touched at an end.
void TerminalReleased();

// For as long as it lives, a child of this process runs on the terminal:
// an end takes the child's process group along. Made before the fork, told
// the child's id after it. A forked child that gets an ending signal before
// its exec ends as it would have, undoing nothing.
class ChildRunning {
 public:
  ChildRunning();
  ~ChildRunning();
  ChildRunning(const ChildRunning&) = delete;
  ChildRunning& operator=(const ChildRunning&) = delete;
  void Started(pid_t child);
};

}  // namespace platform::ending
