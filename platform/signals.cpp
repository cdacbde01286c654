#include "platform/signals.h"

#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

constexpr int CoveredSignals[] = {SIGHUP, SIGTERM};

// Read by the handler; set only while it is not installed.
void (*volatile coverAction)() = nullptr;
volatile pid_t coverOwner = 0;

void OnCoveredSignal(int sig) {
  const int saved = errno;
  if (getpid() == coverOwner) {
    if (void (*action)() = coverAction) action();
  }
  // SA_RESETHAND gave the signal its default action back; raised again it
  // is delivered as soon as this handler returns, and ends the process.
  raise(sig);
  errno = saved;
}

}  // namespace

InheritedSignals InheritedSignals::Capture() {
  InheritedSignals captured;
  sigprocmask(SIG_BLOCK, nullptr, &captured.mask_);
  for (int sig = 1; sig < kSlots; ++sig) {
    struct sigaction action {};
    if (sigaction(sig, nullptr, &action) == 0) {
      captured.ignored_[sig] = (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
    }
  }
  return captured;
}

void InheritedSignals::ApplyInChild() const {
  for (int sig = 1; sig < kSlots; ++sig) {
    if (sig == SIGKILL || sig == SIGSTOP) continue;
    struct sigaction action {};
    action.sa_handler = ignored_[sig] ? SIG_IGN : SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);  // fails harmlessly for numbers the host has not
  }
  sigprocmask(SIG_SETMASK, &mask_, nullptr);
}

EndingSignalsCovered::EndingSignalsCovered(void (*action)()) {
  if (action == nullptr) return;
  coverAction = action;
  coverOwner = getpid();
  struct sigaction cover {};
  sigemptyset(&cover.sa_mask);
  for (int sig : CoveredSignals) sigaddset(&cover.sa_mask, sig);
  cover.sa_handler = OnCoveredSignal;
  cover.sa_flags = SA_RESETHAND;
  for (int i = 0; i < kCovered; ++i) {
    if (sigaction(CoveredSignals[i], nullptr, &before_[i]) != 0) continue;
    const bool ends = (before_[i].sa_flags & SA_SIGINFO) == 0 && before_[i].sa_handler == SIG_DFL;
    if (ends) changed_[i] = sigaction(CoveredSignals[i], &cover, nullptr) == 0;
  }
}

EndingSignalsCovered::~EndingSignalsCovered() {
  for (int i = 0; i < kCovered; ++i) {
    if (changed_[i]) sigaction(CoveredSignals[i], &before_[i], nullptr);
  }
}

}  // namespace platform
