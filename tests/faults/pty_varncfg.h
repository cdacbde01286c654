// The built varncfg on an 80 x 25 pseudo-terminal, in a directory of the
// test's choosing, as a user would start it from a shell; its screen is
// read back through libvterm.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/pty_session.h"

namespace faults {

using testing_support::PtySession;
using testing_support::SameModes;
namespace term = testing_support::term;

// `inChild` runs in the child before exec (false: the child gives up).
inline testing_support::PtyOptions VarncfgIn(const std::filesystem::path& dir,
                                             std::function<bool()> inChild = {}) {
  testing_support::PtyOptions options;
  options.program = std::string(VARN_BUILD_DIR) + "/varncfg";
  options.dir = dir;
  options.inChild = std::move(inChild);
  return options;
}

}  // namespace faults
