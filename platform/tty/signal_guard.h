// The signals the terminal's loop acts on while it owns the terminal:
// SIGWINCH, SIGCONT and SIGTSTP only raise a flag, and the loop acts on it.
// (What an ending signal undoes is platform/ending.h's.)
//
// Signal dispositions belong to the process, so this is process state: one
// terminal at a time installs the handlers.
#pragma once

#include <signal.h>

namespace platform::tty::signal_guard {

// Installs the handlers, keeping the dispositions found; RestoreHandlers
// puts those back exactly (for a child program, or for good). A SIGTSTP
// found ignored stays ignored.
void InstallHandlers();
void RestoreHandlers();

// True once after each SIGWINCH.
bool TakeResized();

// True once after each SIGCONT, whatever stopped the process (SIGTSTP,
// SIGSTOP, SIGTTIN, ...) or none: the terminal may be in any modes now.
bool TakeContinued();
// True once after each SIGTSTP (kill -TSTP from outside): the program is
// asked to give the terminal back and stop.
bool TakeStopAsked();
// Stops the process as SIGTSTP by default would, and returns once it is
// continued, with the stop handler back in place for the next stop.
void StopProcess();

// Holds SIGCONT, SIGWINCH and SIGTSTP back for as long as the object lives, so that
// their flags can be checked and then waited on with ppoll (which lets them
// in with Unheld()) without one slipping in between and being slept through.
class WakeSignalsHeld {
 public:
  WakeSignalsHeld();
  ~WakeSignalsHeld();
  WakeSignalsHeld(const WakeSignalsHeld&) = delete;
  WakeSignalsHeld& operator=(const WakeSignalsHeld&) = delete;
  const sigset_t* Unheld() const { return &unheld_; }

 private:
  sigset_t found_;   // the mask as the scope found it, put back at its end
  sigset_t unheld_;  // found_ with the wake signals let through, for the wait
};

}  // namespace platform::tty::signal_guard
