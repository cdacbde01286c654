#include "shell/dos_shell_child.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "shell/exec.h"

namespace shell {

std::uint16_t RunCommandProcessor(ExecState& exec, const std::vector<std::string>& environment) {
  const std::uint16_t result = ExecSwapped(exec, "", "", environment);
  ReclaimForeground();
  return result;
}

void ReclaimForeground() {
  int fd = STDIN_FILENO;
  bool opened = false;
  if (!::isatty(fd)) {
    fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    opened = true;
  }
  const pid_t own = ::getpgrp();
  const pid_t foreground = ::tcgetpgrp(fd);
  if (foreground != -1 && foreground != own) {
    // A process group in the background that sets the foreground gets
    // SIGTTOU unless it is blocked.
    sigset_t ttou;
    sigset_t previous;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    ::sigprocmask(SIG_BLOCK, &ttou, &previous);
    ::tcsetpgrp(fd, own);
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
  }
  if (opened) ::close(fd);
}

}  // namespace shell
