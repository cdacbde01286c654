// The built varncfg on an 80 x 25 pseudo-terminal, in a directory of the
// test's choosing, as a user would start it from a shell; its screen is
// read back through libvterm.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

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

// The children of a process, from /proc.
inline std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::ifstream in("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) +
                   "/children");
  std::vector<pid_t> children;
  for (pid_t pid; in >> pid;) children.push_back(pid);
  return children;
}

// Runs an interactive bash with the prompt "$ " in place of the program;
// the test starts varncfg from it as a sysop would.
inline void InAJobControlShell(testing_support::PtyOptions& options) {
  options.program = "/bin/bash";
  options.args = {"--norc", "--noprofile", "-i"};
  options.errorsOnTerminal = true;  // the shell's prompt
  options.moreEnv = {"PS1=$ "};
}

}  // namespace faults
