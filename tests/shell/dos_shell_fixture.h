// A Toolkit on a virtual terminal that logs its hand-overs, with a
// ShellState whose child is a stub: what the child saw is recorded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/virtual/virtual_terminal.h"
#include "shell/dos_shell.h"
#include "toolkit/toolkit.h"

namespace shell::testing {

// Logs "present", "suspend", "resume" in order; Suspend or Resume can fail.
class LoggingTerminal : public platform::VirtualTerminal {
 public:
  void Present(const platform::Frame& frame) override {
    // Logged after the base call, whereas Suspend and Resume log first so that refused attempts
    // appear too.
    VirtualTerminal::Present(frame);
    log.push_back("present");
  }
  bool Suspend() override {
    log.push_back("suspend");
    // Returning before the base call leaves the terminal unsuspended, as childSawSuspended can
    // then show.
    if (!suspendWorks) return false;
    return VirtualTerminal::Suspend();
  }
  bool Resume() override {
    log.push_back("resume");
    if (!resumeWorks) return false;
    return VirtualTerminal::Resume();
  }

  std::vector<std::string> log;
  bool suspendWorks = true;
  bool resumeWorks = true;
};

// Gives each test a ShellState whose runChild and console are stubs. DosShell calls them, and they
// copy what they see into the members below and add "child" and "console" to the terminal's log,
// so hand-overs and child runs can be checked in one sequence.
class DosShellTest : public ::testing::Test {
 protected:
  DosShellTest() : tk(terminal) {
    tk.screen.InitScreen(tk.host);
    state.environment = {"PATH=/usr/bin:/bin", "HOME=/home/sysop"};
    // The screen, cursor and suspension are copied while the child runs, because DosShell may
    // change them again before the test can look.
    state.runChild = [this](const std::vector<std::string>& environment) {
      ++childRuns;
      childEnvironment = environment;
      terminal.log.push_back("child");
      childSawSuspended = terminal.Suspended();
      childScreen.clear();
      // Rows are joined without line breaks.
      for (int y = 1; y <= 25; ++y) childScreen += terminal.Row(y);
      childSawAttr = terminal.At(40, 12).attr;
      childCursor = {terminal.CursorCol(), terminal.CursorRow()};
      childCursorShape = terminal.Cursor();
      // Comes last, so the copies above show the state before the test's own action. An empty
      // inChild is skipped.
      if (inChild) inChild();
      return std::uint16_t{0};
    };
    state.console = [this](const std::string& text) {
      // Text adds up over several shells, like childRuns, while childEnvironment holds the latest
      // run only.
      console += text;
      terminal.log.push_back("console");
    };
  }

  // The whole presented screen, characters and attributes.
  std::vector<platform::Cell> Cells() const {
    // Row by row: column x of row y is at index (y - 1) * 80 + x - 1, so column 40 of row 12 is at
    // 919.
    std::vector<platform::Cell> cells;
    for (int y = 1; y <= 25; ++y)
      for (int x = 1; x <= 80; ++x) cells.push_back(terminal.At(x, y));
    return cells;
  }

  // Must stay declared before tk, which is constructed from it.
  LoggingTerminal terminal;
  toolkit::Toolkit tk;
  ShellState state;

  std::function<void()> inChild;
  int childRuns = 0;
  std::vector<std::string> childEnvironment;
  bool childSawSuspended = false;
  std::string childScreen;
  std::uint8_t childSawAttr = 0;
  std::pair<int, int> childCursor;
  platform::CursorShape childCursorShape = platform::CursorShape::Hidden;
  std::string console;
};

}  // namespace shell::testing
