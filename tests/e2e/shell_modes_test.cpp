// Modes a program in the Alt-Z shell leaves behind, or one run while
// VARNCFG was stopped, or that were set before VARNCFG started: each run
// edits the log file path with a shell or a stop in the middle and must end
// on exactly the screen of a run whose shell changed nothing, every cell
// with its colours and renditions.
#include <signal.h>

#include <vector>

#include "shell_session.h"

namespace e2e {
namespace {

constexpr const char* Sentence = "Use the EXIT command to return to VARNCFG.";

struct ModesCase {
  const char* name;
  const char* beforeStart;  // shown on the terminal before VARNCFG draws
  const char* inShell;      // printf's format, run in the Alt-Z shell
  // Not empty: no shell, but a stop (kill -STOP) during which the shell
  // that got the terminal and a program run from it show these bytes.
  const char* whileStopped = "";
};

const ModesCase Cases[] = {
    {"nothing left behind", "", ""},
    // The bottom line and the help line would land on rows 9 and 10.
    {"a scroll region set in the shell", "", "\\033[5;10r"},
    {"a scroll region set before the start", "\x1b[5;10r", ""},
    {"origin mode in a region", "", "\\033[5;10r\\033[?6h"},
    // Every cell drawn would push the rest of its row, the frame too.
    {"insert mode", "", "\\033[4h"},
    {"the reverse screen", "", "\\033[?5h"},
    {"all of them before the start", "\x1b[4h\x1b[?5h\x1b[3;7r\x1b[?6h", ""},
    {"all of them while stopped", "", "", "\x1b[4h\x1b[?5h\x1b[3;7r\x1b[?6h"},
};

std::vector<testing_support::Cell> Cells(testing_support::PtySession& pty) {
  pty.Settle();
  std::vector<testing_support::Cell> cells;
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) cells.push_back(pty.At(row, col));
  return cells;
}

// The log file path typed in two halves, the shell between them.
std::vector<testing_support::Cell> EditAroundTheShell(const ModesCase& c, std::string& screen) {
  VarncfgSession session;
  session.WriteConfig();
  session.Start();
  session.Pty().Show(c.beforeStart);
  EXPECT_TRUE(session.WaitFor("Setup colors")) << session.Screen();
  session.Keys("Enter");  // Paths
  EXPECT_TRUE(session.WaitFor("Path and filename of logfile.")) << session.Screen();
  session.Keys("Enter");  // edit Logfile
  session.Type("C:\\VA");
  EXPECT_TRUE(session.WaitFor("C:\\VA")) << session.Screen();
  if (*c.whileStopped != '\0') {
    testing_support::PtySession& pty = session.Pty();
    ::kill(pty.pid(), SIGSTOP);
    pty.Settle();
    // What a job-control shell does at the stop: its modes, its screen.
    pty.SetModes(pty.ModesBefore());
    pty.Show(std::string("\x1b[?1049l\x1b[2J$ fg\r\n") + c.whileStopped);
    EXPECT_TRUE(session.WaitForGone("C:\\VA")) << session.Screen();
    ::kill(pty.pid(), SIGCONT);
    EXPECT_TRUE(session.WaitFor("C:\\VA")) << session.Screen();
  } else {
    session.Keys("M-z");
    EXPECT_TRUE(session.WaitFor(Sentence)) << session.Screen();
    session.Type(std::string("printf '") + c.inShell + "'; exit");
    session.Keys("Enter");
    EXPECT_TRUE(session.WaitForGone(Sentence)) << session.Screen();
  }
  session.Type("RN\\LOG");
  EXPECT_TRUE(session.WaitFor("C:\\VARN\\LOG")) << session.Screen();
  std::vector<testing_support::Cell> cells = Cells(session.Pty());
  screen = session.Screen();
  session.Keys("Escape Escape Escape");  // the edit dropped, Paths, the main menu
  EXPECT_EQ(session.WaitForExit(), 0);
  return cells;
}

TEST(ShellModesE2eTest, TheScreenIsDrawnAsIfNothingHadBeenLeftBehind) {
  std::string expectedScreen;
  const std::vector<testing_support::Cell> expected = EditAroundTheShell(Cases[0], expectedScreen);
  for (const ModesCase& c : Cases) {
    SCOPED_TRACE(c.name);
    std::string screen;
    const std::vector<testing_support::Cell> cells = EditAroundTheShell(c, screen);
    EXPECT_EQ(screen, expectedScreen);
    EXPECT_TRUE(cells == expected) << screen;
  }
}

}  // namespace
}  // namespace e2e
