#include "shell/dos_shell_child.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/foreground.h"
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
  // Taken back only from the child's group once it has ended; a
  // job-control shell that took the terminal while this program was
  // stopped keeps it until its fg.
  platform::ClaimForeground(fd);
  if (opened) ::close(fd);
}

}  // namespace shell
