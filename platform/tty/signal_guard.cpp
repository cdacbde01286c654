#include "platform/tty/signal_guard.h"

#include <signal.h>
#include <unistd.h>

namespace platform::tty::signal_guard {

namespace {

volatile sig_atomic_t resized = 0;
volatile sig_atomic_t continued = 0;
volatile sig_atomic_t stopAsked = 0;
bool installed = false;
struct sigaction previous[3];  // SIGWINCH, SIGTSTP and SIGCONT
constexpr int WinchSlot = 0;
constexpr int StopSlot = 1;
constexpr int ContinueSlot = 2;

void OnResize(int) { resized = 1; }

// The stop may have come from anywhere (kill -STOP cannot be caught) and
// the shell has had the terminal meanwhile: the program's loop takes it
// back, when it is in the foreground.
void OnContinue(int) { continued = 1; }

// A stop asked from outside (kill -TSTP; Ctrl-Z raises nothing here): the
// program's loop gives the terminal back and stops. Done here, at any point
// of the program, it could flush and cook the terminal between a poll that
// saw a key and the read of it, which would then wait for a whole line.
void OnStopSignal(int) { stopAsked = 1; }

}  // namespace

void InstallHandlers() {
  if (installed) return;
  struct sigaction winch {};
  sigemptyset(&winch.sa_mask);
  winch.sa_handler = OnResize;
  winch.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &winch, &previous[WinchSlot]);
  struct sigaction cont = winch;
  cont.sa_handler = OnContinue;
  sigaction(SIGCONT, &cont, &previous[ContinueSlot]);
  // A stop from outside (kill -TSTP) gives the terminal back while stopped;
  // where stopping was switched off it stays off.
  sigaction(SIGTSTP, nullptr, &previous[StopSlot]);
  if (previous[StopSlot].sa_handler != SIG_IGN) {
    struct sigaction stop {};
    sigemptyset(&stop.sa_mask);
    stop.sa_handler = OnStopSignal;
    sigaction(SIGTSTP, &stop, nullptr);
  }
  installed = true;
}

void RestoreHandlers() {
  if (!installed) return;
  sigaction(SIGWINCH, &previous[WinchSlot], nullptr);
  sigaction(SIGTSTP, &previous[StopSlot], nullptr);
  sigaction(SIGCONT, &previous[ContinueSlot], nullptr);
  installed = false;
}

bool TakeResized() {
  if (!resized) return false;
  resized = 0;
  return true;
}

bool TakeContinued() {
  if (!continued) return false;
  continued = 0;
  return true;
}

bool TakeStopAsked() {
  if (!stopAsked) return false;
  stopAsked = 0;
  return true;
}

void StopProcess() {
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction mine {};
  sigaction(SIGTSTP, &stop, &mine);
  // The continue is let in too, so that its flag is up before this
  // returns and the caller's one take-back answers both.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigaddset(&set, SIGCONT);
  sigset_t previous;
  sigprocmask(SIG_UNBLOCK, &set, &previous);
  // Stops here until continued; discarded where no shell could continue
  // the process (an orphaned process group).
  raise(SIGTSTP);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  sigaction(SIGTSTP, &mine, nullptr);
}

namespace {

// What the program's wait lets in: a continue, a resize and a stop asked.
constexpr int WakeSignalList[] = {SIGCONT, SIGWINCH, SIGTSTP};

}  // namespace

WakeSignalsHeld::WakeSignalsHeld() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : WakeSignalList) sigaddset(&set, sig);
  sigprocmask(SIG_BLOCK, &set, &found_);
  unheld_ = found_;
  for (int sig : WakeSignalList) sigdelset(&unheld_, sig);
}

WakeSignalsHeld::~WakeSignalsHeld() { sigprocmask(SIG_SETMASK, &found_, nullptr); }

}  // namespace platform::tty::signal_guard
