#include "shell/dos_shell_child.h"

namespace shell {

std::uint16_t RunCommandProcessor(const std::vector<std::string>& /*environment*/) {
  return 0x0207;  // no command processor known yet
}

}  // namespace shell
