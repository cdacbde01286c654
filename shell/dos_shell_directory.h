// The current drive and directory, remembered before the shell and
// selected again afterwards.
#pragma once

#include <string>

namespace platform {
class DosView;
}

namespace shell {

// "X:\DIR\SUB" of the current drive; "X:\" when the directory cannot be read.
std::string RememberDirectory(platform::DosView* view);

// Selects the drive the path begins with, then changes to the path.
void ReturnToDirectory(platform::DosView* view, const std::string& remembered);

}  // namespace shell
