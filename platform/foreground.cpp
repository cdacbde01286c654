#include "platform/foreground.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include "platform/live_group.h"

namespace platform {

bool ClaimForeground(int fd) {
  const pid_t own = ::getpgrp();
  const pid_t foreground = ::tcgetpgrp(fd);
  if (foreground < 0 || foreground == own) return true;
  if (foreground > 0 && GroupHasLiveProcess(foreground)) return false;
  SetForeground(fd, own);
  return true;
}

void SetForeground(int fd, int group) {
  // A process group in the background that sets the foreground gets
  // SIGTTOU unless it is blocked.
  sigset_t ttou;
  sigset_t previous;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  ::sigprocmask(SIG_BLOCK, &ttou, &previous);
  ::tcsetpgrp(fd, group);
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace platform
