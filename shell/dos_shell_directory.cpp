#include "shell/dos_shell_directory.h"

#include <unistd.h>

#include <climits>

#include "platform/dos_view.h"

namespace shell {

std::string RememberDirectory(platform::DosView* view) {
  if (view == nullptr) {
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) != nullptr ? buffer : "/";
  }
  const int drive = view->GetDrive();
  std::string path = std::string(1, static_cast<char>('A' + drive)) + ":\\";
  if (const std::optional<std::string> dir = view->GetCurrentDir(drive)) path += *dir;
  return path;
}

void ReturnToDirectory(platform::DosView* view, const std::string& remembered) {
  if (view == nullptr) {
    if (::chdir(remembered.c_str()) != 0) return;
    return;
  }
  if (remembered.size() < 3) return;
  view->SelectDrive(remembered[0] - 'A');
  view->ChangeDir(remembered);
}

}  // namespace shell
