// VARNCFG keeps the terminal in hand as a user meets it in the field: a
// stop from outside and the shell's fg, keys typed with Alt-Z, modes the
// shell's programs leave behind, a terminal without an alternate screen,
// and no TERM at all. Read back on a libvterm screen.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/faults/config_bytes.h"
#include "tests/faults/pty_varncfg.h"  // SameModes
#include "tests/faults/vterm_session.h"

namespace faults {
namespace {

const std::string& KeyDown = testing_support::term::Down;
const std::string& KeyEsc = testing_support::term::Esc;

constexpr const char* MainMenu = "Setup colors";
constexpr const char* BarOnPaths = "Pathnames to use.";
constexpr const char* BarOnOptions = "General behaviour of VARN.";
constexpr const char* PathsWindow = "Path and filename of logfile.";
constexpr const char* Sentence = "Use the EXIT command to return to VARNCFG.";

VtermOptions Varncfg(const Scratch& dir) {
  WriteBytes(dir / "VARN.CFG", PatternedConfig(512));
  VtermOptions options;
  options.dir = dir.path();
  options.environment = PlainEnvironment(dir.path());
  return options;
}

// VARNCFG's own modes: no line editing, no echo, no signal keys.
bool RawModes(const termios& t) { return (t.c_lflag & (ICANON | ECHO | ISIG)) == 0; }

// kill -STOP cannot be caught: the shell gets the terminal back as VARNCFG
// had it, puts its own modes and screen on it, and continues VARNCFG later.
// Keys work at once afterwards, and Ctrl-C still ends nothing.
TEST(TerminalControl, ContinuedAfterAStopOfAnyKindTakesTheTerminalBack) {
  for (int stop : {SIGSTOP, SIGTSTP}) {
    Scratch dir;
    VtermSession s(Varncfg(dir));
    ASSERT_TRUE(s.WaitForText(BarOnPaths)) << s.Text();
    ::kill(s.pid(), stop);
    s.Settle();
    // What a job-control shell does at the stop: its modes, its screen.
    s.SetModes(s.ModesBefore());
    s.Show("\x1b[?1049l\x1b[2J$ fg\r\n");
    ASSERT_EQ(s.Text().find(MainMenu), std::string::npos);
    ::kill(s.pid(), SIGCONT);
    ASSERT_TRUE(s.WaitForText(MainMenu)) << strsignal(stop) << "\n" << s.Text();
    EXPECT_TRUE(RawModes(s.ModesNow())) << strsignal(stop);
    s.Send("\x03" + KeyDown);
    ASSERT_TRUE(s.WaitForText(BarOnOptions)) << strsignal(stop) << "\n" << s.Text();
    s.Send(KeyEsc);
    const int status = s.WaitExit();
    ASSERT_TRUE(WIFEXITED(status)) << strsignal(stop) << ": status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(SameModes(s.ModesNow(), s.ModesBefore())) << strsignal(stop);
  }
}

// The children of a process, from /proc.
std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::ifstream in("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) +
                   "/children");
  std::vector<pid_t> children;
  for (pid_t pid; in >> pid;) children.push_back(pid);
  return children;
}

// The same in a real job-control shell: kill -STOP from elsewhere, then bg
// (continued in the background: the terminal stays the shell's), then fg.
TEST(TerminalControl, JobControlShellStopBgAndFg) {
  Scratch dir;
  WriteBytes(dir / "VARN.CFG", PatternedConfig(512));
  VtermOptions options;
  options.dir = dir.path();
  options.argv = {"/bin/bash", "--norc", "--noprofile", "-i"};
  options.errorsToFile = false;
  options.environment = PlainEnvironment(dir.path());
  options.environment.push_back("PS1=$ ");
  VtermSession s(options);
  ASSERT_TRUE(s.WaitForText("$ ")) << s.Text();
  s.Send(std::string(VARN_BUILD_DIR) + "/varncfg\r");
  ASSERT_TRUE(s.WaitForText(BarOnPaths)) << s.Text();
  const std::vector<pid_t> children = ChildrenOf(s.pid());
  ASSERT_EQ(children.size(), 1u);
  const pid_t varncfg = children[0];

  ::kill(varncfg, SIGSTOP);
  ASSERT_TRUE(s.WaitForText("Stopped")) << s.Text();
  s.Send("clear\r");
  ASSERT_TRUE(s.WaitForGone(BarOnPaths)) << s.Text();
  s.Send("bg\r");
  ASSERT_TRUE(s.WaitForText("varncfg &")) << s.Text();
  s.Settle(300);
  EXPECT_EQ(s.Text().find(MainMenu), std::string::npos) << "drawn from the background\n"
                                                        << s.Text();
  EXPECT_FALSE(RawModes(s.ModesNow())) << "the shell's modes changed from the background";

  s.Send("fg\r");
  ASSERT_TRUE(s.WaitForText(MainMenu)) << s.Text();
  EXPECT_TRUE(RawModes(s.ModesNow()));
  s.Send("\x03" + KeyDown);
  ASSERT_TRUE(s.WaitForText(BarOnOptions)) << s.Text();
  s.Send(KeyEsc);
  ASSERT_TRUE(s.WaitForGone(BarOnOptions)) << s.Text();
  s.Send("echo status-$?-\r");
  EXPECT_TRUE(s.WaitForText("status-0-")) << s.Text();
  s.Send("exit\r");
  EXPECT_NE(s.WaitExit(), -1);
}

// Alt-Z and Enter in one write: the shell opens, and after it the Enter
// does not open Paths; neither does anything typed before the shell ends.
TEST(TerminalControl, KeysTypedWithAltZAreNotReplayedAfterTheShell) {
  Scratch dir;
  VtermSession s(Varncfg(dir));
  ASSERT_TRUE(s.WaitForText(BarOnPaths)) << s.Text();
  s.Send("\x1bz\r");
  ASSERT_TRUE(s.WaitForText(Sentence)) << s.Text();
  s.Send("exit\r");
  ASSERT_TRUE(s.WaitForText(MainMenu)) << s.Text();
  s.Settle(300);
  EXPECT_EQ(s.Text().find(PathsWindow), std::string::npos) << s.Text();
  EXPECT_NE(s.Text().find(BarOnPaths), std::string::npos) << s.Text();
  // The menu answers the next key as usual.
  s.Send(KeyDown);
  ASSERT_TRUE(s.WaitForText(BarOnOptions)) << s.Text();
  s.Send(KeyEsc);
  const int status = s.WaitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// What the terminal sends for a click, a paste, focus, the Up key and the
// keypad's 1, and how it shows a letter: all as on a terminal nobody set up.
void ExpectPlainTerminal(VtermSession& s, const char* when) {
  EXPECT_EQ(s.MouseClick(), "") << when << ": mouse reports";
  EXPECT_EQ(s.Paste(), "") << when << ": bracketed paste";
  EXPECT_EQ(s.FocusIn(), "") << when << ": focus events";
  EXPECT_EQ(s.Key(VTERM_KEY_UP), "\x1b[A") << when << ": cursor keys";
  EXPECT_EQ(s.Key(VTERM_KEY_KP_1), "1") << when << ": keypad";
}

// A program in the Alt-Z shell switches on mouse reports, bracketed paste,
// focus events, application cursor keys and keypad, and shifts to the line
// drawing set; VARNCFG's screens and keys are unharmed afterwards, and so is
// the terminal after the end.
TEST(TerminalControl, ModesAChildLeavesBehindAreReset) {
  Scratch dir;
  VtermSession s(Varncfg(dir));
  ASSERT_TRUE(s.WaitForText(BarOnPaths)) << s.Text();
  ExpectPlainTerminal(s, "at the start");
  s.Send("\x1bz");
  ASSERT_TRUE(s.WaitForText(Sentence)) << s.Text();
  s.Send(
      "printf '\\033[?1000h\\033[?1002h\\033[?1006h\\033[?2004h\\033[?1004h"
      "\\033[?1h\\033=\\033)0\\016'; exit\r");
  ASSERT_TRUE(s.WaitForText(BarOnPaths)) << s.Text();
  s.Settle();
  EXPECT_NE(s.Text().find(MainMenu), std::string::npos) << s.Text();
  ExpectPlainTerminal(s, "back from the shell");
  s.Send(KeyDown);
  ASSERT_TRUE(s.WaitForText(BarOnOptions)) << s.Text();
  s.Send(KeyEsc);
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
    VtermOptions options = Varncfg(dir);
    options.environment[0] = std::string("TERM=") + row.term;
    options.altScreen = row.altScreen;
    VtermSession s(options);
    s.Show("\x1b[31;47m" + std::string(80, '#') + "\x1b[0m");  // the user's screen before
    ASSERT_TRUE(s.WaitForText(BarOnPaths)) << row.term << "\n" << s.Text();
    s.Send(KeyEsc);
    const int status = s.WaitExit();
    ASSERT_TRUE(WIFEXITED(status)) << row.term << ": status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    int wrong = 0;
    for (int r = 4; r < 25; ++r) {
      for (int c = 0; c < 80; ++c) {
        const VTermScreenCell cell = s.At(r, c);
        if (!VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << row.term << ": cells below the header not in the default background";
    if (!row.altScreen) {
      EXPECT_NE(s.Row(1).find("VARN"), std::string::npos) << row.term << "\n" << s.Text();
      for (int r = 4; r < 25; ++r)
        EXPECT_EQ(s.Row(r), std::string(80, ' ')) << row.term << ": row " << r + 1;
    }
  }
}

// No TERM (or an empty one): the program says so and leaves the terminal
// as it was.
TEST(TerminalControl, TermUnsetIsNamed) {
  for (bool empty : {false, true}) {
    Scratch dir;
    VtermOptions options = Varncfg(dir);
    if (empty) {
      options.environment[0] = "TERM=";
    } else {
      options.environment.erase(options.environment.begin());
    }
    VtermSession s(options);
    const int status = s.WaitExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(s.Stderr(), "VARNCFG: TERM is not set.\n");
    std::string blank;
    for (int r = 0; r < 25; ++r) blank += std::string(80, ' ') + "\n";
    EXPECT_EQ(s.Text(), blank) << "nothing drawn";
    EXPECT_TRUE(SameModes(s.ModesNow(), s.ModesBefore()));
  }
}

}  // namespace
}  // namespace faults
