#include "platform/tty/signal_guard.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform::tty::signal_guard {

namespace {

constexpr int EndingSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGSEGV,
                                 SIGBUS,  SIGFPE, SIGILL,  SIGABRT};
constexpr int SignalCount = sizeof EndingSignals / sizeof EndingSignals[0];

// Written only while the handlers cannot run (before they are installed or
// with the signals blocked); read by the handlers.
struct Emergency {
  volatile sig_atomic_t armed = 0;
  int fd = -1;
  termios modes{};
  char bytes[512] = {};
  std::size_t length = 0;
};
Emergency emergency;

void (*volatile endingAction)() = nullptr;

volatile sig_atomic_t resized = 0;
volatile sig_atomic_t continued = 0;
volatile sig_atomic_t stopAsked = 0;
bool installed = false;
bool exitHookRegistered = false;
struct sigaction previous[SignalCount + 3];  // then SIGWINCH, SIGTSTP and SIGCONT
constexpr int WinchSlot = SignalCount;
constexpr int StopSlot = SignalCount + 1;
constexpr int ContinueSlot = SignalCount + 2;

void RestoreTerminal() {
  if (!emergency.armed) return;
  emergency.armed = 0;
  std::size_t done = 0;
  while (done < emergency.length) {
    const ssize_t n = write(emergency.fd, emergency.bytes + done, emergency.length - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  tcflush(emergency.fd, TCIFLUSH);
  tcsetattr(emergency.fd, TCSANOW, &emergency.modes);
}

void OnEndingSignal(int sig) {
  const int saved = errno;
  if (void (*action)() = endingAction) action();
  RestoreTerminal();
  // SA_RESETHAND gave the signal its default action back; raised again it
  // is delivered as soon as this handler returns, and ends the process.
  raise(sig);
  errno = saved;
}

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

void AtExit() { RestoreTerminal(); }

}  // namespace

void Arm(int fd, const termios& modes, std::string_view restoreBytes) {
  BlockedSignals blocked;
  emergency.fd = fd;
  emergency.modes = modes;
  emergency.length = std::min(restoreBytes.size(), sizeof emergency.bytes);
  std::memcpy(emergency.bytes, restoreBytes.data(), emergency.length);
  emergency.armed = 1;
  if (!exitHookRegistered) {
    std::atexit(AtExit);
    exitHookRegistered = true;
  }
}

void Disarm() { emergency.armed = 0; }

void SetEndingAction(void (*action)()) { endingAction = action; }

void InstallHandlers() {
  if (installed) return;
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  for (int sig : EndingSignals) sigaddset(&action.sa_mask, sig);
  action.sa_handler = OnEndingSignal;
  action.sa_flags = SA_RESETHAND;
  for (int i = 0; i < SignalCount; ++i) sigaction(EndingSignals[i], &action, &previous[i]);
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
    for (int sig : EndingSignals) sigaddset(&stop.sa_mask, sig);
    stop.sa_handler = OnStopSignal;
    sigaction(SIGTSTP, &stop, nullptr);
  }
  installed = true;
}

void RestoreHandlers() {
  if (!installed) return;
  for (int i = 0; i < SignalCount; ++i) sigaction(EndingSignals[i], &previous[i], nullptr);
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

BlockedSignals::BlockedSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGTSTP}) sigaddset(&set, sig);
  sigprocmask(SIG_BLOCK, &set, &previous_);
}

BlockedSignals::~BlockedSignals() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

namespace {

sigset_t WakeSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGCONT, SIGWINCH, SIGTSTP}) sigaddset(&set, sig);
  return set;
}

}  // namespace

WakeSignalsHeld::WakeSignalsHeld() {
  const sigset_t set = WakeSignals();
  sigprocmask(SIG_BLOCK, &set, &found_);
  unheld_ = found_;
  for (int sig : {SIGCONT, SIGWINCH, SIGTSTP}) sigdelset(&unheld_, sig);
}

WakeSignalsHeld::~WakeSignalsHeld() { sigprocmask(SIG_SETMASK, &found_, nullptr); }

}  // namespace platform::tty::signal_guard
