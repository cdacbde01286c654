#include "shell/dos_shell_directory.h"

#include <fcntl.h>
#include <unistd.h>

namespace shell {

RememberedDirectory RememberDirectory(const platform::DosView* view) {
  RememberedDirectory remembered;
  if (view != nullptr) remembered.place = view->Remember();
  // Close-on-exec: the command processor does not inherit it.
  remembered.workingDirectory = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  return remembered;
}

void ReturnToDirectory(platform::DosView* view, RememberedDirectory& remembered) {
  if (view != nullptr && remembered.place) view->Restore(*remembered.place);
  if (remembered.workingDirectory >= 0) {
    if (::fchdir(remembered.workingDirectory) != 0) {
      // Nothing better to go to: the run's own files do not depend on it.
    }
    ::close(remembered.workingDirectory);
    remembered.workingDirectory = -1;
  }
}

}  // namespace shell
