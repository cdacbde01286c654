/*
 * Notes for every signal whether it is ignored, and writes that back in a forked child; exec
 * itself resets caught signals to default, so one flag each is enough.
 */
#include "platform/signals.h"

namespace platform {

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
  // The mask comes last, so a pending signal it unblocks meets the restored disposition.
  sigprocmask(SIG_SETMASK, &mask_, nullptr);
}

}  // namespace platform
