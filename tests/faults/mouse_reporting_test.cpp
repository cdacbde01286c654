// Mouse reports while VARNCFG's own screens are shown, and never while the
// terminal is another program's: the Alt-Z shell, after the end, after an
// ending signal. Read back from libvterm, which reports the mouse only in
// the modes the program asked for.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/faults/config_bytes.h"
#include "tests/faults/pty_varncfg.h"

namespace faults {
namespace {

using testing_support::TerminalAction;

constexpr const char* BarOnPaths = "Pathnames to use.";
constexpr const char* BarOnOptions = "General behaviour of VARN.";
constexpr const char* Sentence = "Use the EXIT command to return to VARNCFG.";
// A click of the left button at row 4, column 4, as the terminal reports it
// in the SGR form VARNCFG asks for.
constexpr const char* OwnClick = "\x1b[<0;4;4M\x1b[<0;4;4m";

// `env`: TERM and more, before LANG, PATH, SHELL and HOME.
testing_support::PtyOptions Varncfg(const Scratch& dir,
                                    std::vector<std::string> env = {"TERM=xterm-256color"}) {
  WriteBytes(dir / "VARN.CFG", PatternedConfig(512));
  testing_support::PtyOptions options = VarncfgIn(dir.path());
  options.env = std::move(env);
  for (const char* more : {"LANG=C.UTF-8", "PATH=/usr/bin:/bin", "SHELL=/bin/sh"})
    options.env.push_back(more);
  options.env.push_back("HOME=" + dir.path().string());
  return options;
}

TEST(MouseReporting, OnWithTheScreensOffInTheShellAndAfterTheEnd) {
  Scratch dir;
  PtySession s(Varncfg(dir));
  ASSERT_TRUE(s.WaitFor(BarOnPaths));
  EXPECT_EQ(s.AnswerTo(TerminalAction::MouseClick), OwnClick) << "with the main menu";
  // A click on Options opens it; the right button closes it again.
  s.Send("\x1b[<0;40;11M\x1b[<0;40;11m");
  ASSERT_TRUE(s.WaitFor("Keep SUMMARY.LOG"));
  s.Send("\x1b[<2;70;20M\x1b[<2;70;20m");
  ASSERT_TRUE(s.WaitForGone("Keep SUMMARY.LOG"));
  s.Send("\x1bz");
  ASSERT_TRUE(s.WaitFor(Sentence));
  EXPECT_EQ(s.AnswerTo(TerminalAction::MouseClick), "") << "in the Alt-Z shell";
  s.Send("exit\r");
  ASSERT_TRUE(s.WaitFor(BarOnOptions));
  s.Settle();
  EXPECT_EQ(s.AnswerTo(TerminalAction::MouseClick), OwnClick) << "back from the shell";
  s.Send(term::Esc);
  const int status = s.WaitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(s.AnswerTo(TerminalAction::MouseClick), "") << "after the end";
}

TEST(MouseReporting, OffAfterAnEndingSignal) {
  for (const int sig : {SIGTERM, SIGHUP}) {
    Scratch dir;
    PtySession s(Varncfg(dir));
    ASSERT_TRUE(s.WaitFor(BarOnPaths)) << strsignal(sig);
    ASSERT_EQ(s.AnswerTo(TerminalAction::MouseClick), OwnClick) << strsignal(sig);
    ::kill(s.pid(), sig);
    const int status = s.WaitExit();
    ASSERT_TRUE(WIFSIGNALED(status)) << strsignal(sig) << " status " << status;
    EXPECT_EQ(s.AnswerTo(TerminalAction::MouseClick), "") << strsignal(sig);
  }
}

// Stopped with kill -TSTP from a job-control shell, VARNCFG gives the
// mouse back with the terminal; fg brings its reports back.
TEST(MouseReporting, OffWhileStoppedAndBackAtFg) {
  Scratch dir;
  testing_support::PtyOptions options = Varncfg(dir);
  InAJobControlShell(options);
  PtySession s(options);
  ASSERT_TRUE(s.WaitFor("$ "));
  s.Send("set -b; " + std::string(VARN_BUILD_DIR) + "/varncfg\r");
  ASSERT_TRUE(s.WaitFor(BarOnPaths));
  s.Settle();
  EXPECT_EQ(s.AnswerTo(TerminalAction::MouseClick), OwnClick) << "with the main menu";
  const std::vector<pid_t> varncfg = ChildrenOf(s.pid());
  ASSERT_EQ(varncfg.size(), 1u);
  ::kill(varncfg[0], SIGTSTP);
  ASSERT_TRUE(
      s.WaitUntil([&] { return !s.AltScreen() && s.Screen().find("Stopped") != std::string::npos; },
                  "the stop"));
  EXPECT_EQ(s.AnswerTo(TerminalAction::MouseClick), "") << "while stopped";
  s.Send("fg\r");
  ASSERT_TRUE(s.WaitFor(BarOnPaths));
  s.Settle();
  EXPECT_EQ(s.AnswerTo(TerminalAction::MouseClick), OwnClick) << "after fg";
  s.Send(term::Esc);
  ASSERT_TRUE(s.WaitUntil([&] { return ChildrenOf(s.pid()).empty(); }, "VARNCFG to end"));
  EXPECT_EQ(s.AnswerTo(TerminalAction::MouseClick), "") << "after the end";
  s.Send("exit\r");
  EXPECT_NE(s.WaitExit(), -1);
}

// On where the terminal reports the mouse (kmous, or an xterm, tmux or
// screen TERM), unless VARN_MOUSE is 0.
TEST(MouseReporting, WhichTerminalsAreAsked) {
  // Entries of its own: an xterm whose entry has no kmous, a vt100 whose
  // entry has one.
  Scratch terminfo;
  {
    std::ofstream(terminfo / "entries.src") << "xterm-bare|xterm without a mouse key,\n"
                                               "\tkmous@, use=xterm-256color,\n"
                                               "vt100-mouse|vt100 with a mouse key,\n"
                                               "\tkmous=\\E[M, use=vt100,\n";
  }
  const std::string at = terminfo.path().string();
  ASSERT_EQ(std::system(("TERMINFO='" + at + "' tic '" + at + "/entries.src'").c_str()), 0);
  const std::string own = "TERMINFO=" + at;
  const struct {
    std::vector<std::string> env;
    bool on;
  } rows[] = {
      {{"TERM=xterm-256color"}, true},
      {{"TERM=tmux-256color"}, true},
      {{"TERM=screen"}, true},
      {{"TERM=linux"}, true},  // its entry has kmous
      {{"TERM=vt100"}, false},
      {{own, "TERM=xterm-bare"}, true},
      {{own, "TERM=vt100-mouse"}, true},
      {{"TERM=xterm-256color", "VARN_MOUSE=0"}, false},
      {{"TERM=xterm-256color", "VARN_MOUSE=1"}, true},
  };
  for (const auto& row : rows) {
    const std::string name = row.env.back();
    Scratch dir;
    PtySession s(Varncfg(dir, row.env));
    ASSERT_TRUE(s.WaitFor(BarOnPaths)) << name;
    EXPECT_EQ(s.AnswerTo(TerminalAction::MouseClick), row.on ? OwnClick : "") << name;
    s.Send(term::Esc);
    EXPECT_NE(s.WaitExit(), -1) << name;
  }
}

}  // namespace
}  // namespace faults
