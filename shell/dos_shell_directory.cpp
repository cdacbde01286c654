#include "shell/dos_shell_directory.h"

#include <unistd.h>

#include <climits>

namespace shell {

// Until the DOS view is wired in, the host's working directory stands in.
std::string RememberDirectory(platform::DosView* /*view*/) {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return "/";
  return buffer;
}

void ReturnToDirectory(platform::DosView* /*view*/, const std::string& remembered) {
  if (::chdir(remembered.c_str()) != 0) return;
}

}  // namespace shell
