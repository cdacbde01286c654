// What must happen when the process ends by a signal while it owns the
// terminal: put the terminal back (a prebuilt byte string and the saved
// modes, both async-signal-safe) and end by the same signal as before.
//
// Signal dispositions belong to the process, so this is process state: one
// terminal at a time arms it. SIGWINCH, SIGCONT and SIGTSTP only raise a
// flag; the program's loop acts on it.
#pragma once

#include <signal.h>
#include <termios.h>

#include <string_view>

namespace platform::tty::signal_guard {

// Remembers what to write to `fd` and which modes to set when the process
// dies by a signal or ends through exit() while armed.
void Arm(int fd, const termios& modes, std::string_view restoreBytes);
void Disarm();

// One more async-signal-safe step for an ending signal, run before the
// terminal is put back (the program's own files: an unsaved new VARN.CFG).
void SetEndingAction(void (*action)());

// Installs the handlers, keeping the dispositions found; RestoreHandlers
// puts those back exactly (for a child program, or for good).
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
// continued; the handlers stay as they are.
void StopProcess();

// Blocks the signals whose handlers write to the terminal, for as long as
// the object lives, so that they never cut into a sequence being written.
class BlockedSignals {
 public:
  BlockedSignals();
  ~BlockedSignals();
  BlockedSignals(const BlockedSignals&) = delete;
  BlockedSignals& operator=(const BlockedSignals&) = delete;

 private:
  sigset_t previous_;
};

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
