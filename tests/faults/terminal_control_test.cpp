// VARNCFG keeps the terminal in hand as a user meets it in the field: a
// stop from outside and the shell's fg, keys typed with Alt-Z, modes the
// shell's programs leave behind, a terminal without an alternate screen,
// and no TERM at all. Read back on a libvterm screen.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/faults/config_bytes.h"
#include "tests/faults/pty_varncfg.h"

namespace faults {
namespace {

namespace term = testing_support::term;
using testing_support::TerminalAction;

constexpr const char* MainMenu = "Setup colors";
constexpr const char* BarOnPaths = "Pathnames to use.";
constexpr const char* BarOnOptions = "General behaviour of VARN.";
constexpr const char* PathsWindow = "Path and filename of logfile.";
constexpr const char* Sentence = "Use the EXIT command to return to VARNCFG.";

testing_support::PtyOptions Varncfg(const Scratch& dir) {
  WriteBytes(dir / "VARN.CFG", PatternedConfig(512));
  return VarncfgIn(dir.path());
}

// The first screen is up and VARNCFG has read everything the terminal sent
// so far (the answers to its questions about the terminal among it): a
// stop now leaves nothing of it for the shell to read as typed.
::testing::AssertionResult Started(PtySession& s) {
  if (auto shown = s.WaitFor(BarOnPaths); !shown) return shown;
  s.Settle();
  return s.WaitUntil([&] { return s.PendingInput() == 0; }, "the terminal's answers read");
}

// VARNCFG's own modes: no line editing, no echo, no signal keys.
bool RawModes(const termios& t) { return (t.c_lflag & (ICANON | ECHO | ISIG)) == 0; }

// kill -STOP cannot be caught: the shell gets the terminal back as VARNCFG
// had it, puts its own modes and screen on it, and continues VARNCFG later.
// Keys work at once afterwards, and Ctrl-C still ends nothing.
TEST(TerminalControl, ContinuedAfterAStopOfAnyKindTakesTheTerminalBack) {
  for (int stop : {SIGSTOP, SIGTSTP}) {
    Scratch dir;
    PtySession s(Varncfg(dir));
    ASSERT_TRUE(Started(s));
    ::kill(s.pid(), stop);
    s.Settle();
    // What a job-control shell does at the stop: its modes, its screen.
    s.SetModes(s.ModesBefore());
    s.Show("\x1b[?1049l\x1b[2J$ fg\r\n");
    ASSERT_EQ(s.Screen().find(MainMenu), std::string::npos);
    ::kill(s.pid(), SIGCONT);
    ASSERT_TRUE(s.WaitFor(MainMenu)) << strsignal(stop);
    EXPECT_TRUE(RawModes(s.ModesNow())) << strsignal(stop);
    s.Send("\x03" + term::Down);
    ASSERT_TRUE(s.WaitFor(BarOnOptions)) << strsignal(stop);
    s.Send(term::Esc);
    const int status = s.WaitExit();
    ASSERT_TRUE(WIFEXITED(status)) << strsignal(stop) << ": status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(SameModes(s.ModesNow(), s.ModesBefore())) << strsignal(stop);
  }
}

// The same in a real job-control shell: kill -STOP from elsewhere, then bg
// (continued in the background: the terminal stays the shell's), then fg.
TEST(TerminalControl, JobControlShellStopBgAndFg) {
  Scratch dir;
  WriteBytes(dir / "VARN.CFG", PatternedConfig(512));
  testing_support::PtyOptions options = VarncfgIn(dir.path());
  InAJobControlShell(options);
  PtySession s(options);
  ASSERT_TRUE(s.WaitFor("$ "));
  s.Send(std::string(VARN_BUILD_DIR) + "/varncfg\r");
  ASSERT_TRUE(Started(s));
  const std::vector<pid_t> children = ChildrenOf(s.pid());
  ASSERT_EQ(children.size(), 1u);
  const pid_t varncfg = children[0];

  ::kill(varncfg, SIGSTOP);
  ASSERT_TRUE(s.WaitFor("Stopped"));
  s.Send("clear\r");
  ASSERT_TRUE(s.WaitForGone(BarOnPaths));
  s.Send("bg\r");
  ASSERT_TRUE(s.WaitFor("varncfg &"));
  s.Settle(std::chrono::milliseconds(300));
  EXPECT_EQ(s.Screen().find(MainMenu), std::string::npos) << "drawn from the background\n"
                                                          << s.Screen();
  EXPECT_FALSE(RawModes(s.ModesNow())) << "the shell's modes changed from the background";

  s.Send("fg\r");
  ASSERT_TRUE(s.WaitFor(MainMenu));
  EXPECT_TRUE(RawModes(s.ModesNow()));
  s.Send("\x03" + term::Down);
  ASSERT_TRUE(s.WaitFor(BarOnOptions));
  s.Send(term::Esc);
  ASSERT_TRUE(s.WaitForGone(BarOnOptions));
  // Keys typed before VARNCFG has ended are dropped with its own: type on
  // once the shell is alone again.
  ExpectTheShellSeesACleanEnd(s);
}

std::size_t Occurrences(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++count;
  return count;
}

// The Alt-Z shell stops itself (kill -STOP, a shell's suspend). Started
// from a job-control shell, VARNCFG stops with it, and fg continues both;
// started where nobody could continue it, the shell goes on at once. Either
// way the keyboard reaches the shell again and the exit comes back to the
// menu.
TEST(TerminalControl, AStoppedAltZShellIsNeverLeftHoldingTheKeyboard) {
  for (const bool fromJobControlShell : {true, false}) {
    SCOPED_TRACE(fromJobControlShell ? "from a job-control shell" : "started directly");
    Scratch dir;
    WriteBytes(dir / "VARN.CFG", PatternedConfig(512));
    testing_support::PtyOptions options = VarncfgIn(dir.path());
    if (fromJobControlShell) InAJobControlShell(options);
    PtySession s(options);
    if (fromJobControlShell) {
      ASSERT_TRUE(s.WaitFor("$ "));
      // set -b: the shell tells of a job's stop at once, not at its next prompt.
      s.Send("set -b; " + std::string(VARN_BUILD_DIR) + "/varncfg\r");
    }
    ASSERT_TRUE(Started(s));
    s.Send("\x1bz");
    ASSERT_TRUE(s.WaitFor(Sentence));
    s.Send("kill -STOP $$; echo back-$((20+22))\r");
    if (fromJobControlShell) {
      ASSERT_TRUE(s.WaitFor("Stopped"));
      // Sent on in the background, VARNCFG stops again and the terminal
      // stays the shell's.
      s.Send("bg\r");
      ASSERT_TRUE(s.WaitUntil([&] { return Occurrences(s.Screen(), "Stopped") >= 2; },
                              "VARNCFG to stop again"));
      s.Send("echo outer-$((40+2))\r");
      ASSERT_TRUE(s.WaitFor("outer-42"));
      s.Send("fg\r");
    }
    ASSERT_TRUE(s.WaitFor("back-42"));
    s.Send("exit\r");
    ASSERT_TRUE(s.WaitFor(BarOnPaths));
    s.Send(term::Esc);
    if (fromJobControlShell) {
      ASSERT_TRUE(s.WaitUntil([&] { return ChildrenOf(s.pid()).empty(); }, "VARNCFG to end"));
      s.Send("exit\r");
      EXPECT_NE(s.WaitExit(), -1);
    } else {
      const int status = s.WaitExit();
      ASSERT_TRUE(WIFEXITED(status)) << status;
      EXPECT_EQ(WEXITSTATUS(status), 0);
    }
  }
}

// The one child of `parent` has ended and waits to be reaped.
bool Zombie(pid_t parent) {
  const std::vector<pid_t> children = ChildrenOf(parent);
  if (children.size() != 1) return false;
  return StatOf(children[0]).state == 'Z';
}

// VARNCFG itself is stopped from elsewhere while the Alt-Z shell runs: the
// shell that started it takes the terminal, and the Alt-Z shell, in the
// background now, meets the end of its input and ends. Continued with kill
// -CONT, VARNCFG is a background job: it neither draws over that shell nor
// takes its keyboard, until fg brings it back with its screen.
TEST(TerminalControl, StoppedDuringAltZAndContinuedLeavesTheTerminalToTheShell) {
  Scratch dir;
  WriteBytes(dir / "VARN.CFG", PatternedConfig(512));
  testing_support::PtyOptions options = VarncfgIn(dir.path());
  InAJobControlShell(options);
  PtySession s(options);
  ASSERT_TRUE(s.WaitFor("$ "));
  s.Send("set -b; " + std::string(VARN_BUILD_DIR) + "/varncfg\r");
  ASSERT_TRUE(Started(s));
  const std::vector<pid_t> children = ChildrenOf(s.pid());
  ASSERT_EQ(children.size(), 1u);
  const pid_t varncfg = children[0];
  s.Send("\x1bz");
  ASSERT_TRUE(s.WaitFor(Sentence));
  // As a shell that reads its next line in the background does, this one
  // ends once VARNCFG has stopped.
  s.Send("while ! grep -q '^State:.T' /proc/$PPID/status; do sleep 0.05; done; exit\r");
  ASSERT_TRUE(s.WaitFor("exit"));
  s.Settle();

  ::kill(varncfg, SIGSTOP);
  ASSERT_TRUE(s.WaitFor("Stopped"));
  ASSERT_TRUE(s.WaitUntil([&] { return ChildrenOf(varncfg).empty() || Zombie(varncfg); },
                          "the Alt-Z shell to end"));
  s.Send("clear\r");
  ASSERT_TRUE(s.WaitForGone(Sentence));
  // The screen is clear before the shell has the terminal back from the
  // job that cleared it: until then the terminal's group is one that has
  // ended, which VARNCFG, continued, would rightly take as nobody's.
  ASSERT_TRUE(s.WaitUntil([&] { return TerminalForegroundOf(s.pid()) == ::getpgid(s.pid()); },
                          "the shell to have the terminal"));

  ::kill(varncfg, SIGCONT);
  s.Settle(std::chrono::milliseconds(400));
  EXPECT_EQ(s.Screen().find(MainMenu), std::string::npos) << "drawn over the shell\n" << s.Screen();
  EXPECT_FALSE(RawModes(s.ModesNow())) << "the shell's modes changed from the background";
  s.Send("echo outer-$((40+2))\r");
  ASSERT_TRUE(s.WaitFor("outer-42"));

  s.Send("fg\r");
  ASSERT_TRUE(s.WaitFor(MainMenu));
  EXPECT_TRUE(RawModes(s.ModesNow()));
  s.Send(term::Down);
  ASSERT_TRUE(s.WaitFor(BarOnOptions));
  s.Send(term::Esc);
  ASSERT_TRUE(s.WaitForGone(BarOnOptions));
  ExpectTheShellSeesACleanEnd(s);
}

// `command` (VARNCFG, or what execs it) typed into the job-control shell,
// and VARNCFG's first screen up: its process id, or -1.
pid_t StartedFromAJobControlShell(PtySession& s, const std::string& command) {
  if (!s.WaitFor("$ ")) return -1;
  // set -b: the shell tells of a job's stop at once, not at its next prompt.
  s.Send("set -b; " + command + "\r");
  if (!Started(s)) return -1;
  const std::vector<pid_t> children = ChildrenOf(s.pid());
  return children.size() == 1 ? children[0] : -1;
}

// Stopped with kill -TSTP, VARNCFG has given the terminal back (the normal
// screen, cleared before) and the job-control shell reports the stop.
::testing::AssertionResult StoppedAndGivenBack(PtySession& s) {
  return s.WaitUntil(
      [&] { return !s.AltScreen() && s.Screen().find("Stopped") != std::string::npos; },
      "the stop, with the terminal given back");
}

// Whether the process's group is its terminal's foreground (ps shows S+).
bool InTheForeground(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t name = stat.rfind(')');
  if (name == std::string::npos) return false;
  std::istringstream fields(stat.substr(name + 1));
  std::string state;
  long parent = 0, group = 0, session = 0, tty = 0, foreground = 0;
  fields >> state >> parent >> group >> session >> tty >> foreground;
  return fields && group > 0 && group == foreground;
}

// VARNCFG is stopped from elsewhere (kill -TSTP or kill -STOP) while the
// Alt-Z shell runs, and the job-control shell that started it reports the
// stop; its fg brings back the Alt-Z shell, not VARNCFG's menu: the
// keyboard is that shell's again, and its exit comes back to the menu. The
// Alt-Z shell waits at its prompt, or in a command that reads no key (a
// line from a pipe): a read of the terminal begun in the foreground goes on
// in the background, so while a kill -STOP holds VARNCFG, which then can do
// nothing, a shell at its prompt takes the keys typed to the shell above.
// Sent on with bg first, VARNCFG stays off the terminal, and the later fg
// (which continues nothing) brings the Alt-Z shell back all the same.
TEST(TerminalControl, StoppedDuringAltZAndBroughtBackByFgGivesTheShellBack) {
  const struct {
    int signal;
    const char* shell;
    bool atPrompt;
    bool bgFirst;  // bg before fg: the continue comes at bg, none at fg
  } rows[] = {{SIGTSTP, "/bin/sh", true, false},  {SIGTSTP, "/bin/bash", true, false},
              {SIGSTOP, "/bin/sh", false, false}, {SIGSTOP, "/bin/bash", false, false},
              {SIGTSTP, "/bin/bash", true, true}, {SIGSTOP, "/bin/sh", false, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(strsignal(row.signal)) + ", " + row.shell +
                 (row.atPrompt ? ", at its prompt" : ", reading a pipe") +
                 (row.bgFirst ? ", bg first" : ""));
    Scratch dir;
    testing_support::PtyOptions options = Varncfg(dir);
    InAJobControlShell(options);
    options.env = {"TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin:/bin",
                   std::string("SHELL=") + row.shell, "HOME=" + dir.path().string()};
    const std::string pipe = (dir.path() / "line").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    PtySession s(options);
    const pid_t varncfg = StartedFromAJobControlShell(s, std::string(VARN_BUILD_DIR) + "/varncfg");
    ASSERT_GT(varncfg, 0);
    s.Send("\x1bz");
    ASSERT_TRUE(s.WaitFor(Sentence));
    ASSERT_TRUE(s.WaitUntil(
        [&] {
          const std::vector<pid_t> shell = ChildrenOf(varncfg);
          return shell.size() == 1 && InTheForeground(shell[0]);
        },
        "the Alt-Z shell in the foreground"));
    const pid_t shell = ChildrenOf(varncfg)[0];
    if (!row.atPrompt) {
      s.Send("echo waiting-$((1+1)); read line < '" + pipe + "'; echo got-$line\r");
      ASSERT_TRUE(s.WaitFor("waiting-2"));
    }
    s.Settle();

    ::kill(varncfg, row.signal);
    ASSERT_TRUE(s.WaitFor("Stopped"));
    // fg is typed at the prompt of the shell above, once it holds the
    // terminal.
    ASSERT_TRUE(
        s.WaitUntil([&] { return InTheForeground(s.pid()); }, "the shell above in the foreground"));
    if (row.bgFirst) {
      s.Send("bg\r");
      ASSERT_TRUE(s.WaitFor("varncfg &"));
      s.Send("echo outer-$((40+2))\r");
      ASSERT_TRUE(s.WaitFor("outer-42"));
    }
    s.Send("fg\r");
    ASSERT_TRUE(s.WaitUntil([&] { return InTheForeground(shell); },
                            "the Alt-Z shell in the foreground again"));
    if (!row.atPrompt) {
      const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      ASSERT_GE(writer, 0) << "nobody reads the pipe";
      ASSERT_EQ(::write(writer, "x\n", 2), 2);
      ::close(writer);
      ASSERT_TRUE(s.WaitFor("got-x"));
    }
    s.Send("echo inner-$((40+2))\r");
    ASSERT_TRUE(s.WaitFor("inner-42"));
    EXPECT_EQ(s.Screen().find(MainMenu), std::string::npos) << s.Screen();
    EXPECT_EQ(ChildrenOf(varncfg), std::vector<pid_t>{shell});
    s.Send("exit\r");
    ASSERT_TRUE(s.WaitFor(BarOnPaths));
    s.Send(term::Esc);
    ExpectTheShellSeesACleanEnd(s);
  }
}

// Started where no job-control shell is above it (a script, a tmux
// command), VARNCFG stopped and continued from elsewhere while the Alt-Z
// shell runs leaves that shell the terminal: it goes on taking keys, and
// its exit comes back to the menu.
TEST(TerminalControl, StoppedDuringAltZWithoutAJobControlShellLeavesTheShellWorking) {
  for (int stop : {SIGSTOP, SIGTSTP}) {
    SCOPED_TRACE(strsignal(stop));
    Scratch dir;
    PtySession s(Varncfg(dir));
    ASSERT_TRUE(Started(s));
    s.Send("\x1bz");
    ASSERT_TRUE(s.WaitFor(Sentence));
    ASSERT_TRUE(s.WaitUntil(
        [&] {
          const std::vector<pid_t> shell = ChildrenOf(s.pid());
          return shell.size() == 1 && InTheForeground(shell[0]);
        },
        "the Alt-Z shell in the foreground"));
    const pid_t shell = ChildrenOf(s.pid())[0];
    s.Settle();
    ::kill(s.pid(), stop);
    ::kill(s.pid(), SIGCONT);
    s.Send("echo inner-$((40+2))\r");
    ASSERT_TRUE(s.WaitFor("inner-42"));
    EXPECT_TRUE(InTheForeground(shell));
    s.Send("exit\r");
    ASSERT_TRUE(s.WaitFor(BarOnPaths));
    s.Send(term::Esc);
    const int status = s.WaitExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

// kill -TSTP, fg, and kill -TSTP again: the second stop gives the terminal
// back as the first did, and fg brings VARNCFG back each time.
TEST(TerminalControl, EveryStopAskedFromOutsideGivesTheTerminalBack) {
  Scratch dir;
  testing_support::PtyOptions options = Varncfg(dir);
  InAJobControlShell(options);
  PtySession s(options);
  const pid_t varncfg = StartedFromAJobControlShell(s, std::string(VARN_BUILD_DIR) + "/varncfg");
  ASSERT_GT(varncfg, 0);
  for (std::size_t stop = 1; stop <= 3; ++stop) {
    SCOPED_TRACE("stop " + std::to_string(stop));
    ::kill(varncfg, SIGTSTP);
    ASSERT_TRUE(StoppedAndGivenBack(s));
    s.Send("clear; fg\r");
    ASSERT_TRUE(s.WaitFor(MainMenu));
    EXPECT_TRUE(RawModes(s.ModesNow()));
  }
  s.Send(term::Esc);
  ASSERT_TRUE(s.WaitUntil([&] { return ChildrenOf(s.pid()).empty(); }, "VARNCFG to end"));
  s.Send("exit\r");
  EXPECT_NE(s.WaitExit(), -1);
}

// Started with SIGTSTP ignored, VARNCFG is not stopped by it: the menu
// goes on answering keys.
TEST(TerminalControl, AStopStartedIgnoredStaysIgnored) {
  Scratch dir;
  testing_support::PtyOptions options = Varncfg(dir);
  InAJobControlShell(options);
  PtySession s(options);
  const pid_t varncfg = StartedFromAJobControlShell(
      s, "env --ignore-signal=TSTP " + std::string(VARN_BUILD_DIR) + "/varncfg");
  ASSERT_GT(varncfg, 0);
  ::kill(varncfg, SIGTSTP);
  s.Send(term::Down);
  ASSERT_TRUE(s.WaitFor(BarOnOptions));
  EXPECT_TRUE(s.AltScreen());
  s.Send(term::Esc);
  ExpectTheShellSeesACleanEnd(s);
}

// VARNCFG, started from the job-control shell, is stopped by `stop`
// (kill -TSTP gives the terminal back, kill -STOP leaves it as VARNCFG had
// it); the shell, its own modes back, sets erase to ^X.
bool StoppedAndEraseSetByTheShell(PtySession& s, pid_t varncfg, int stop) {
  ::kill(varncfg, stop);
  if (stop == SIGTSTP ? !StoppedAndGivenBack(s) : !s.WaitFor("Stopped")) return false;
  if (!s.WaitUntil([&] { return !RawModes(s.ModesNow()); }, "the shell's own modes")) return false;
  s.Send("clear; stty erase '^X'; echo erase-$((1+1))-set\r");
  return s.WaitFor("erase-2-set");
}

// The user changes the terminal's modes while VARNCFG is stopped (stty
// erase), by kill -TSTP (the terminal given back) or kill -STOP (the shell
// takes it as VARNCFG had it): those are the modes in force after fg, and
// after the end.
TEST(TerminalControl, ModesChangedWhileStoppedStayInForce) {
  for (int stop : {SIGTSTP, SIGSTOP}) {
    SCOPED_TRACE(strsignal(stop));
    Scratch dir;
    testing_support::PtyOptions options = Varncfg(dir);
    InAJobControlShell(options);
    PtySession s(options);
    ASSERT_NE(s.ModesBefore().c_cc[VERASE], 0x18);
    const pid_t varncfg = StartedFromAJobControlShell(s, std::string(VARN_BUILD_DIR) + "/varncfg");
    ASSERT_GT(varncfg, 0);
    ASSERT_TRUE(StoppedAndEraseSetByTheShell(s, varncfg, stop));
    s.Send("fg\r");
    ASSERT_TRUE(s.WaitUntil(
        [&] { return RawModes(s.ModesNow()) && s.Screen().find(MainMenu) != std::string::npos; },
        "VARNCFG back"));
    EXPECT_EQ(s.ModesNow().c_cc[VERASE], 0x18) << "after fg";
    s.Send(term::Esc);
    ASSERT_TRUE(s.WaitUntil([&] { return ChildrenOf(s.pid()).empty(); }, "VARNCFG to end"));
    EXPECT_EQ(s.ModesNow().c_cc[VERASE], 0x18) << "after the end";
    s.Send("stty -a | grep -o 'erase = [^;]*'\r");
    EXPECT_TRUE(s.WaitFor("erase = ^X"));
    s.Send("exit\r");
    EXPECT_NE(s.WaitExit(), -1);
  }
}

// VARNCFG is stopped, by kill -TSTP (the terminal given back) or kill
// -STOP (the shell takes it as VARNCFG had it); the user changes its modes
// (stty erase) and ends the stopped job: kill %1, or leaving the shell,
// which ends it too. The terminal is no longer VARNCFG's to give back: its
// end leaves the modes the user set and draws nothing.
TEST(TerminalControl, AnEndWhileStoppedLeavesTheTerminalAsTheUserSetIt) {
  const struct {
    int stop;
    bool leaveTheShell;  // else kill %1
  } cases[] = {{SIGTSTP, true}, {SIGTSTP, false}, {SIGSTOP, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.stop)) + (c.leaveTheShell ? ", exit" : ", kill %1"));
    Scratch dir;
    testing_support::PtyOptions options = Varncfg(dir);
    InAJobControlShell(options);
    PtySession s(options);
    ASSERT_NE(s.ModesBefore().c_cc[VERASE], 0x18);
    const pid_t varncfg = StartedFromAJobControlShell(s, std::string(VARN_BUILD_DIR) + "/varncfg");
    ASSERT_GT(varncfg, 0);
    ASSERT_TRUE(StoppedAndEraseSetByTheShell(s, varncfg, c.stop));
    if (c.leaveTheShell) {
      // The first exit only warns of the stopped job; the second ends it.
      s.Send("exit\r");
      ASSERT_TRUE(s.WaitFor("stopped jobs"));
      s.Send("exit\r");
      EXPECT_NE(s.WaitExit(), -1);
    } else {
      s.Send("clear; kill %1\r");
    }
    ASSERT_TRUE(s.WaitUntil([&] { return Ended(varncfg); }, "VARNCFG to end"));
    s.Settle();
    EXPECT_EQ(s.ModesNow().c_cc[VERASE], 0x18);
    // The alternate screen, where kill -STOP left it, stays the shell's.
    EXPECT_EQ(s.AltScreen(), c.stop == SIGSTOP);
    EXPECT_EQ(s.Screen().find(MainMenu), std::string::npos) << s.Screen();
    if (!c.leaveTheShell) {
      s.Send("stty -a | grep -o 'erase = [^;]*'\r");
      EXPECT_TRUE(s.WaitFor("erase = ^X"));
      s.Send("exit\r");
      EXPECT_NE(s.WaitExit(), -1);
    }
  }
}

// A program sets O_NONBLOCK on the terminal (standard input, output and
// error share one open file with the user's shell, which would then fail
// its reads): in the Alt-Z shell, or from elsewhere while VARNCFG runs.
// VARNCFG takes the terminal back with the file status flags as found at
// its start, and leaves them so at the end.
TEST(TerminalControl, TheTerminalsFileFlagsAreGivenBackAsFound) {
  const struct {
    const char* name;
    bool inShell;
  } rows[] = {{"set in the Alt-Z shell", true}, {"set while VARNCFG runs", false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Scratch dir;
    PtySession s(Varncfg(dir));
    ASSERT_TRUE(s.WaitFor(BarOnPaths));
    const int flags = s.FileFlags();
    ASSERT_EQ(flags & O_NONBLOCK, 0);
    if (row.inShell) {
      s.Send("\x1bz");
      ASSERT_TRUE(s.WaitFor(Sentence));
      s.Send(
          "perl -MFcntl -e 'fcntl(STDIN, F_SETFL, fcntl(STDIN, F_GETFL, 0) | O_NONBLOCK) or "
          "die'; exit\r");
      ASSERT_TRUE(s.WaitFor(MainMenu));
      s.Settle();
      EXPECT_EQ(s.FileFlags(), flags) << "taken back";
    } else {
      s.SetFileFlags(flags | O_NONBLOCK);
    }
    s.Send(term::Down);
    ASSERT_TRUE(s.WaitFor(BarOnOptions));
    s.Send(term::Esc);
    EXPECT_EQ(s.WaitExitCode(), 0);
    EXPECT_EQ(s.FileFlags(), flags) << "at the end";
  }
}

// Ended while the Alt-Z shell runs, where no job-control shell is above
// VARNCFG (a script started it), VARNCFG takes the shell along: the shell
// hangs up as with the terminal, VARNCFG ends by the signal, and the
// terminal is given back, without the modes the shell's programs left on.
// The script goes on.
TEST(TerminalControl, AnEndDuringTheAltZShellTakesTheShellAlong) {
  const struct {
    int signal;
    const char* shell;
  } rows[] = {{SIGTERM, "/bin/sh"}, {SIGHUP, "/bin/bash"}, {SIGTERM, "/bin/bash"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(strsignal(row.signal)) + ", " + row.shell);
    Scratch dir;
    testing_support::PtyOptions options = Varncfg(dir);
    options.program = "/bin/sh";
    options.args = {
        "-c", std::string(VARN_BUILD_DIR) + "/varncfg; echo script-goes-on-$?; exec sleep 60"};
    options.env = {"TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin:/bin",
                   std::string("SHELL=") + row.shell, "HOME=" + dir.path().string()};
    PtySession s(options);
    ASSERT_TRUE(Started(s));
    const std::vector<pid_t> varncfg = ChildrenOf(s.pid());
    ASSERT_EQ(varncfg.size(), 1u);
    s.Send("\x1bz");
    ASSERT_TRUE(s.WaitFor(Sentence));
    // A program there leaves mouse reports on.
    s.Send("printf '\\033[?1000h'; echo shell-$((6*7))\r");
    ASSERT_TRUE(s.WaitFor("shell-42"));
    ASSERT_NE(s.AnswerTo(TerminalAction::MouseClick), "");
    const std::vector<pid_t> shell = ChildrenOf(varncfg[0]);
    ASSERT_EQ(shell.size(), 1u);
    ::kill(varncfg[0], row.signal);
    EXPECT_TRUE(s.WaitFor("script-goes-on-" + std::to_string(128 + row.signal)));
    const bool gone = s.WaitUntil([&] { return ::kill(shell[0], 0) != 0 && errno == ESRCH; },
                                  "the Alt-Z shell to end");
    EXPECT_TRUE(gone);
    if (!gone) ::kill(shell[0], SIGKILL);
    EXPECT_TRUE(SameModes(s.ModesNow(), s.ModesBefore()));
    EXPECT_EQ(s.AnswerTo(TerminalAction::MouseClick), "") << "mouse reports";
  }
}

// Alt-Z and Enter in one write: the shell opens, and after it the Enter
// does not open Paths; neither does anything typed before the shell ends.
TEST(TerminalControl, KeysTypedWithAltZAreNotReplayedAfterTheShell) {
  Scratch dir;
  PtySession s(Varncfg(dir));
  ASSERT_TRUE(s.WaitFor(BarOnPaths));
  s.Send("\x1bz\r");
  ASSERT_TRUE(s.WaitFor(Sentence));
  s.Send("exit\r");
  ASSERT_TRUE(s.WaitFor(MainMenu));
  s.Settle(std::chrono::milliseconds(300));
  EXPECT_EQ(s.Screen().find(PathsWindow), std::string::npos) << s.Screen();
  EXPECT_NE(s.Screen().find(BarOnPaths), std::string::npos) << s.Screen();
  // The menu answers the next key as usual.
  s.Send(term::Down);
  ASSERT_TRUE(s.WaitFor(BarOnOptions));
  s.Send(term::Esc);
  const int status = s.WaitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Two Esc keys that arrive in one read (typed fast, or over a slow link)
// are two Escs: from Options the first closes the window and the second
// leaves the main menu, which ends an unchanged run.
TEST(TerminalControl, TwoEscKeysInOneReadAreTwoEscs) {
  Scratch dir;
  PtySession s(Varncfg(dir));
  ASSERT_TRUE(s.WaitFor(BarOnPaths));
  s.Send(term::Down + term::Enter);
  ASSERT_TRUE(s.WaitFor("Keep SUMMARY.LOG"));
  s.Send(term::Esc + term::Esc);
  ASSERT_TRUE(s.WaitUntil([&] { return !s.AltScreen(); }, "the main menu to be left"));
  const int status = s.WaitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(SameModes(s.ModesNow(), s.ModesBefore()));
}

// What VARNCFG's screens ask of the mouse on an xterm: presses and
// releases in the SGR form, no motion; a drag is a press and a release.
constexpr const char* OwnClick = "\x1b[<0;4;4M\x1b[<0;4;4m";
constexpr const char* OwnDrag = "\x1b[<0;4;4M\x1b[<0;7;4m";

// What the terminal sends for a click, a drag, a paste, focus, the Up key
// and the keypad's 1, and how it shows a letter: all as on a terminal
// nobody set up, but for the mouse reports VARNCFG's screens ask for
// (`click` and `drag`; none once it has ended).
void ExpectPlainTerminal(PtySession& s, const char* when, const char* click = "",
                         const char* drag = "") {
  EXPECT_EQ(s.AnswerTo(TerminalAction::MouseClick), click) << when << ": mouse reports";
  EXPECT_EQ(s.AnswerTo(TerminalAction::MouseDrag), drag) << when << ": mouse motion";
  EXPECT_EQ(s.AnswerTo(TerminalAction::Paste), "") << when << ": bracketed paste";
  EXPECT_EQ(s.AnswerTo(TerminalAction::FocusIn), "") << when << ": focus events";
  EXPECT_EQ(s.AnswerTo(TerminalAction::UpKey), term::Up) << when << ": cursor keys";
  EXPECT_EQ(s.AnswerTo(TerminalAction::KeypadOne), "1") << when << ": keypad";
}

// A program in the Alt-Z shell switches on mouse reports, bracketed paste,
// focus events, application cursor keys and keypad, and shifts to the line
// drawing set; VARNCFG's screens and keys are unharmed afterwards, and so is
// the terminal after the end.
TEST(TerminalControl, ModesAChildLeavesBehindAreReset) {
  Scratch dir;
  PtySession s(Varncfg(dir));
  ASSERT_TRUE(s.WaitFor(BarOnPaths));
  ExpectPlainTerminal(s, "at the start", OwnClick, OwnDrag);
  s.Send("\x1bz");
  ASSERT_TRUE(s.WaitFor(Sentence));
  s.Send(
      "printf '\\033[?1000h\\033[?1002h\\033[?1006h\\033[?2004h\\033[?1004h"
      "\\033[?1h\\033=\\033)0\\016'; exit\r");
  ASSERT_TRUE(s.WaitFor(BarOnPaths));
  s.Settle();
  EXPECT_NE(s.Screen().find(MainMenu), std::string::npos) << s.Screen();
  ExpectPlainTerminal(s, "back from the shell", OwnClick, OwnDrag);
  s.Send(term::Down);
  ASSERT_TRUE(s.WaitFor(BarOnOptions));
  s.Send(term::Esc);
  const int status = s.WaitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  ExpectPlainTerminal(s, "after the end");
  s.Show("\r\nplain text");
  EXPECT_EQ(s.Row(s.Cursor().row).substr(0, 10), "plain text");
}

// Without an alternate screen the end of the run leaves the header on the
// terminal and the rows below it blank in the terminal's own colours, as
// they are on a light background, not black.
TEST(TerminalControl, WithoutAnAlternateScreenTheUsersRowsKeepTheTerminalsColours) {
  struct Row {
    const char* term;
    bool altScreen;  // the terminal has one and uses it
  };
  for (const Row& row : {Row{"linux", false}, Row{"screen", false}, Row{"vt100", false},
                         Row{"xterm-256color", true}}) {
    Scratch dir;
    testing_support::PtyOptions options = Varncfg(dir);
    options.env = {std::string("TERM=") + row.term, "LANG=C.UTF-8", "PATH=/usr/bin:/bin"};
    options.altScreen = row.altScreen;
    PtySession s(options);
    s.Show("\x1b[31;47m" + std::string(80, '#') + "\x1b[0m");  // the user's screen before
    ASSERT_TRUE(s.WaitFor(BarOnPaths)) << row.term;
    s.Send(term::Esc);
    const int status = s.WaitExit();
    ASSERT_TRUE(WIFEXITED(status)) << row.term << ": status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    int wrong = 0;
    for (int r = 4; r < 25; ++r) {
      for (int c = 0; c < 80; ++c) {
        if (s.At(r, c).bg != -1) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << row.term << ": cells below the header not in the default background";
    if (!row.altScreen) {
      EXPECT_NE(s.Row(1).find("VARN"), std::string::npos) << row.term << "\n" << s.Screen();
      for (int r = 4; r < 25; ++r) EXPECT_EQ(s.Row(r), "") << row.term << ": row " << r + 1;
    }
  }
}

// An 8-bit locale of its own, built into `dir` (LOCPATH=dir selects it).
bool BuildLatin1Locale(const Scratch& dir) {
  const std::string command = "localedef -i en_US -f ISO-8859-1 '" +
                              (dir / "en_US.ISO-8859-1").string() + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// FAh is u-acute in ISO 8859-1, and Alt-Z where the high bit is Meta: in
// an 8-bit locale it opens no shell, in the C locale it does.
TEST(TerminalControl, AHighBitByteIsMetaOnlyInASevenBitLocale) {
  Scratch locales;
  ASSERT_TRUE(BuildLatin1Locale(locales)) << "localedef (package locales) is needed";
  struct Row {
    std::vector<std::string> locale;
    bool opensTheShell;
  };
  const Row rows[] = {
      {{"LANG=en_US.ISO-8859-1", "LOCPATH=" + locales.path().string()}, false},
      {{"LC_ALL=C"}, true},
      {{"LANG=POSIX"}, true},
  };
  for (const Row& row : rows) {
    Scratch dir;
    testing_support::PtyOptions options = Varncfg(dir);
    options.env = {"TERM=xterm-256color", "PATH=/usr/bin:/bin", "SHELL=/bin/sh",
                   "HOME=" + dir.path().string()};
    options.env.insert(options.env.end(), row.locale.begin(), row.locale.end());
    PtySession s(options);
    ASSERT_TRUE(s.WaitFor(BarOnPaths)) << row.locale[0];
    s.Send("\xfa");
    if (row.opensTheShell) {
      ASSERT_TRUE(s.WaitFor(Sentence)) << row.locale[0];
      s.Send("exit\r");
      ASSERT_TRUE(s.WaitFor(BarOnPaths)) << row.locale[0];
    } else {
      s.Settle(std::chrono::milliseconds(300));
      EXPECT_EQ(s.Screen().find(Sentence), std::string::npos) << row.locale[0];
    }
    s.Send(term::Down);
    ASSERT_TRUE(s.WaitFor(BarOnOptions)) << row.locale[0];
    s.Send(term::Esc);
    EXPECT_EQ(s.WaitExitCode(), 0) << row.locale[0];
  }
}

// No TERM (or an empty one): the program says so and leaves the terminal
// as it was.
TEST(TerminalControl, TermUnsetIsNamed) {
  for (bool empty : {false, true}) {
    Scratch dir;
    testing_support::PtyOptions options = Varncfg(dir);
    options.env = {"LANG=C.UTF-8", "PATH=/usr/bin:/bin"};
    if (empty) options.env.push_back("TERM=");
    PtySession s(options);
    const int status = s.WaitExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const Bytes errors = FileBytes(dir / "stderr");
    EXPECT_EQ(std::string(errors.begin(), errors.end()), "VARNCFG: TERM is not set.\n");
    EXPECT_EQ(s.Screen(), std::string(25, '\n')) << "nothing drawn";
    EXPECT_TRUE(SameModes(s.ModesNow(), s.ModesBefore()));
  }
}

}  // namespace
}  // namespace faults
