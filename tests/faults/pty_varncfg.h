// The built varncfg on an 80 x 25 pseudo-terminal, in a directory of the
// test's choosing, as a user would start it from a shell; its screen is
// read back through libvterm.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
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

// What /proc/<pid>/stat tells of a process; state 0 where it cannot be
// read (the process is gone).
struct ProcStat {
  char state = 0;
  pid_t parent = 0;
  pid_t group = 0;
  pid_t foreground = -1;  // of its controlling terminal
};

inline ProcStat StatOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(in, text);
  ProcStat stat;
  // After the name in parentheses (which may hold anything, ")" too):
  // state, parent, group, session, terminal, foreground group.
  const std::size_t end = text.rfind(')');
  if (end == std::string::npos) return stat;
  std::istringstream fields(text.substr(end + 1));
  long session = 0, terminal = 0;
  char state = 0;
  pid_t parent = 0, group = 0, foreground = -1;
  if (!(fields >> state >> parent >> group >> session >> terminal >> foreground)) return stat;
  return {state, parent, group, foreground};
}

// The foreground process group of the terminal `pid` has as its
// controlling terminal; -1 if it cannot be read.
inline pid_t TerminalForegroundOf(pid_t pid) { return StatOf(pid).foreground; }

// The process has ended: gone, or waiting to be reaped.
inline bool Ended(pid_t pid) {
  const char state = StatOf(pid).state;
  return state == 0 || state == 'Z';
}

// Runs an interactive bash with the prompt "$ " in place of the program;
// the test starts varncfg from it as a sysop would.
inline void InAJobControlShell(testing_support::PtyOptions& options) {
  options.program = "/bin/bash";
  options.args = {"--norc", "--noprofile", "-i"};
  options.errorsOnTerminal = true;  // the shell's prompt
  options.moreEnv = {"PS1=$ "};
}

// VARNCFG, started from the job-control shell, has been told to end: once
// it is gone the shell has the terminal again, sees exit status 0 and ends.
inline void ExpectTheShellSeesACleanEnd(PtySession& s) {
  ASSERT_TRUE(s.WaitUntil([&] { return ChildrenOf(s.pid()).empty(); }, "VARNCFG to end"));
  s.Send("echo status-$?-\r");
  EXPECT_TRUE(s.WaitFor("status-0-"));
  s.Send("exit\r");
  EXPECT_NE(s.WaitExit(), -1);
}

}  // namespace faults
