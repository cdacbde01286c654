// The signal dispositions and signal mask this process was started with.
//
// A program VARNCFG starts (the command processor of the DOS shell) must
// find the signals as VARNCFG found them, not as VARNCFG's terminal code or
// the shell's own "ignore Ctrl-C while the child runs" left them. Capture
// them once at program start, before any handler is installed, and apply the
// capture in the child between fork and exec.
#pragma once

#include <signal.h>

#include <array>

namespace platform {

class InheritedSignals {
 public:
  // The dispositions and mask in force now.
  static InheritedSignals Capture();

  // In a child after fork, before exec: every signal's disposition back to
  // the captured one (caught signals become SIG_DFL, since a handler of this
  // program means nothing to another), and the captured mask. Uses only
  // async-signal-safe calls.
  void ApplyInChild() const;

  const sigset_t& Mask() const { return mask_; }
  // True when the signal was ignored (SIG_IGN) at capture time.
  bool WasIgnored(int sig) const { return sig > 0 && sig < kSlots && ignored_[sig]; }

 private:
  static constexpr int kSlots = 65;  // signals 1..64
  sigset_t mask_{};
  std::array<bool, kSlots> ignored_{};
};

}  // namespace platform
