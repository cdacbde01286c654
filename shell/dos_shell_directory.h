// The current drive and directory, remembered before the shell and put
// back afterwards exactly: the same directory, not one found again by its
// name (which may have been renamed meanwhile, or may match another
// directory in another case).
#pragma once

#include <optional>

#include "platform/dos_view.h"

namespace shell {

struct RememberedDirectory {
  std::optional<platform::DosView::Place> place;  // none without a DOS view
  int workingDirectory = -1;                      // the host's, held open
};

RememberedDirectory RememberDirectory(const platform::DosView* view);

// Puts the DOS view and the host working directory back; closes what
// RememberDirectory held.
void ReturnToDirectory(platform::DosView* view, RememberedDirectory& remembered);

}  // namespace shell
