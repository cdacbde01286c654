// Alt-Z in the real program: a shell on a blank screen with the sentence
// above its prompt, Ctrl-C for the shell's programs only, and after "exit"
// VARNCFG exactly as it was.
#include <csignal>
#include <filesystem>
#include <fstream>

#include "shell_session.h"

namespace e2e {
namespace {

constexpr const char* Sentence = "Use the EXIT command to return to VARNCFG.";
constexpr const char* MainMenuHelp = "Pathnames to use.";  // the bar on Paths

class ShellE2eTest : public ::testing::Test {
 protected:
  ShellE2eTest() : session(::testing::UnitTest::GetInstance()->current_test_info()->name()) {
    session.WriteConfig();
    session.Start();
  }

  // Alt-Z, then the shell's own prompt below the sentence.
  void OpenShell() {
    session.Keys("M-z");
    ASSERT_TRUE(session.WaitFor(Sentence));
    const std::vector<std::string> lines = session.Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], Sentence);
  }
  void ExitShell() {
    session.Type("exit");
    session.Keys("Enter");
    ASSERT_TRUE(session.WaitForGone(Sentence)) << session.Screen();
  }

  VarncfgSession session;
};

TEST_F(ShellE2eTest, FromTheMainMenuAndBackToTheSameScreen) {
  ASSERT_TRUE(session.WaitFor("Setup colors")) << session.Screen();
  session.Keys("Down");  // the bar on Options
  ASSERT_TRUE(session.WaitFor("General behaviour of VARN."));
  const std::string before = session.Screen();

  OpenShell();
  // VARN.CFG stays locked by VARNCFG, and the shell holds none of its files.
  session.Type("flock -n VARN.CFG true || echo still-locked-$((1+1))");
  session.Keys("Enter");
  ASSERT_TRUE(session.WaitFor("still-locked-2")) << session.Screen();
  session.Type("ls -l /proc/$$/fd | grep -c VARN.CFG; echo fds-listed");
  session.Keys("Enter");
  ASSERT_TRUE(session.WaitFor("fds-listed"));
  EXPECT_NE(session.Screen().find("\n0\nfds-listed"), std::string::npos) << session.Screen();
  session.Type("cd / && echo in-the-$((6*7))-shell");
  session.Keys("Enter");
  ASSERT_TRUE(session.WaitFor("in-the-42-shell"));
  ExitShell();
  ASSERT_TRUE(session.WaitFor("General behaviour of VARN.")) << session.Screen();
  EXPECT_EQ(session.Screen(), before);

  // The menu goes on from where it was: Up brings the bar back to Paths.
  session.Keys("Up");
  ASSERT_TRUE(session.WaitFor("Pathnames to use."));
  session.Keys("Escape");
  EXPECT_EQ(session.WaitForExit(), 0);
}

// What the normal screen showed before VARNCFG started is not the shell's:
// the shell starts on a blank screen, the sentence on its second row.
TEST(ShellScreenE2eTest, TheShellStartsOnABlankScreen) {
  VarncfgSession session;
  session.WriteConfig();
  session.Start();
  session.Pty().Show("the user's own screen\r\n$ varncfg\r\n");
  ASSERT_TRUE(session.WaitFor("Setup colors")) << session.Screen();
  session.Keys("M-z");
  ASSERT_TRUE(session.WaitFor(Sentence)) << session.Screen();
  const std::vector<std::string> lines = session.Lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], Sentence);
  for (std::size_t row = 3; row < lines.size(); ++row) EXPECT_EQ(lines[row], "") << row;
  session.Type("exit");
  session.Keys("Enter");
  ASSERT_TRUE(session.WaitForGone(Sentence)) << session.Screen();
  session.Keys("Escape");
  EXPECT_EQ(session.WaitForExit(), 0);
}

// At the end the normal screen is the Alt-Z shell's, and the user's shell
// goes on below its last output, not over it.
TEST(ShellScreenE2eTest, AtTheEndTheCursorIsBelowTheShellsOutput) {
  VarncfgSession session;
  session.WriteConfig();
  session.Start();
  ASSERT_TRUE(session.WaitFor("Setup colors")) << session.Screen();
  session.Keys("M-z");
  ASSERT_TRUE(session.WaitFor(Sentence)) << session.Screen();
  session.Type("echo one; echo two; exit");
  session.Keys("Enter");
  ASSERT_TRUE(session.WaitForGone(Sentence)) << session.Screen();
  session.Keys("Escape");
  EXPECT_EQ(session.WaitForExit(), 0);
  const std::vector<std::string> lines = session.Lines();
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[3], "one");
  EXPECT_EQ(lines[4], "two");
  EXPECT_EQ(session.Cursor(), (CursorPos{5, 0}));
}

// A signal VARNCFG was started with ignored stays ignored for the shell's
// programs; one VARNCFG handles itself (SIGTERM) is back at its default.
TEST(ShellSignalsE2eTest, TheShellGetsTheSignalsVarncfgWasStartedWith) {
  VarncfgSession session("ShellSignals");
  session.WriteConfig();
  session.inChild = [] {
    return ::signal(SIGUSR1, SIG_IGN) != SIG_ERR && ::signal(SIGHUP, SIG_IGN) != SIG_ERR;
  };
  session.Start();
  ASSERT_TRUE(session.WaitFor("Setup colors")) << session.Screen();
  session.Keys("M-z");
  ASSERT_TRUE(session.WaitFor(Sentence)) << session.Screen();
  // Bits of the ignored-signal mask: SIGHUP is 1, SIGUSR1 10, SIGTERM 15.
  // The quotes keep "-end" out of the echoed command line, so only the
  // output has it.
  session.Type(
      "m=0x$(sh -c 'grep SigIgn /proc/self/status' | tr -dc 0-9a-f); "
      "echo hup-$(( m & 1 ))-usr1-$(( (m >> 9) & 1 ))-term-$(( (m >> 14) & 1 ))-e''nd");
  session.Keys("Enter");
  ASSERT_TRUE(session.WaitFor("-end")) << session.Screen();
  EXPECT_NE(session.Screen().find("hup-1-usr1-1-term-0-end"), std::string::npos)
      << session.Screen();
  session.Type("exit");
  session.Keys("Enter");
  ASSERT_TRUE(session.WaitForGone(Sentence)) << session.Screen();
  session.Keys("Escape");
  EXPECT_EQ(session.WaitForExit(), 0);
}

// A COMSPEC that names a file the host cannot run (a script without the
// execute bit) is no command processor: Alt-Z opens SHELL instead.
TEST(ShellComspecE2eTest, AComspecThatCannotRunGivesWayToShell) {
  VarncfgSession session;
  session.WriteConfig();
  const fs::path script = session.Dir() / "plain.sh";
  std::ofstream(script) << "echo not-a-shell\n";
  fs::permissions(script, fs::perms::owner_read | fs::perms::owner_write);
  session.environment = {"COMSPEC=" + script.string(), "SHELL=/bin/sh"};
  session.Start();
  ASSERT_TRUE(session.WaitFor("Setup colors")) << session.Screen();
  session.Keys("M-z");
  ASSERT_TRUE(session.WaitFor(Sentence)) << session.Screen();
  session.Type("echo in-the-$((6*7))-shell");
  session.Keys("Enter");
  ASSERT_TRUE(session.WaitFor("in-the-42-shell")) << session.Screen();
  session.Type("exit");
  session.Keys("Enter");
  ASSERT_TRUE(session.WaitForGone(Sentence)) << session.Screen();
  ASSERT_TRUE(session.WaitFor(MainMenuHelp)) << session.Screen();
  session.Keys("Escape");
  EXPECT_EQ(session.WaitForExit(), 0);
}

TEST_F(ShellE2eTest, CtrlCEndsAProgramInTheShellAndNotVarncfg) {
  ASSERT_TRUE(session.WaitFor("Setup colors")) << session.Screen();
  OpenShell();
  // The quotes keep "-starts" out of the echoed command line.
  session.Type("echo sleep-s''tarts; sleep 60");
  session.Keys("Enter");
  ASSERT_TRUE(session.WaitFor("\nsleep-starts\n"));
  session.Screen();  // the sleep is under way once the output has settled
  session.Keys("C-c");
  // The shell takes the next command at once: the sleep has ended.
  session.Type("echo after-$((40+2))");
  session.Keys("Enter");
  ASSERT_TRUE(session.WaitFor("after-42")) << session.Screen();
  ExitShell();
  ASSERT_TRUE(session.WaitFor(MainMenuHelp)) << session.Screen();
  session.Keys("Escape");
  EXPECT_EQ(session.WaitForExit(), 0);
}

TEST_F(ShellE2eTest, InsideAPathFieldTheEditGoesOn) {
  ASSERT_TRUE(session.WaitFor("Setup colors")) << session.Screen();
  session.Keys("Enter");  // Paths
  ASSERT_TRUE(session.WaitFor("Path and filename of logfile."));
  session.Keys("Enter");  // edit Logfile
  session.Type("C:\\VA");
  ASSERT_TRUE(session.WaitFor("C:\\VA"));
  const std::string before = session.Screen();
  const CursorPos cursor = session.Cursor();

  OpenShell();
  ExitShell();
  ASSERT_TRUE(session.WaitFor("C:\\VA")) << session.Screen();
  EXPECT_EQ(session.Screen(), before);
  EXPECT_EQ(session.Cursor(), cursor);
  session.Type("RN");
  ASSERT_TRUE(session.WaitFor("C:\\VARN")) << session.Screen();
}

TEST_F(ShellE2eTest, WithAMessageBoxOpen) {
  ASSERT_TRUE(session.WaitFor("Setup colors")) << session.Screen();
  session.Keys("Down Enter");  // Options
  ASSERT_TRUE(session.WaitFor("Keep SUMMARY.LOG when finished."));
  session.Keys("Enter");  // one change
  ASSERT_TRUE(session.WaitFor("Yes"));
  session.Keys("Escape");
  ASSERT_TRUE(session.WaitFor("General behaviour of VARN."));
  session.Keys("Escape");
  ASSERT_TRUE(session.WaitFor("Save changes (Y/N)?")) << session.Screen();
  const std::string before = session.Screen();

  OpenShell();
  ExitShell();
  ASSERT_TRUE(session.WaitFor("Save changes (Y/N)?")) << session.Screen();
  EXPECT_EQ(session.Screen(), before);
  session.Keys("n");
  EXPECT_EQ(session.WaitForExit(), 0);
  EXPECT_EQ(session.ReadConfig().keepSummaryLog, 0);
}

}  // namespace
}  // namespace e2e
