// However VARNCFG ends (Esc, SIGTERM, SIGHUP, SIGQUIT, a crash signal from
// outside, the terminal closing) the terminal is left in its modes from
// before the start, on the normal screen with the cursor shown, and VARN.CFG
// is not touched. Signal keys typed meanwhile raise nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstring>
#include <fstream>
#include <functional>

#include "tests/faults/config_bytes.h"
#include "tests/faults/pty_varncfg.h"

namespace faults {
namespace {

namespace term = testing_support::term;

struct EndCase {
  const char* name;
  std::function<void(PtySession&)> end;
  int signal;          // the signal that ends the process, or 0
  int exitCode;        // when no signal does (or, for a closed terminal, when
                       // the end of input is read before the hang-up arrives)
  bool terminalAlive;  // a hung-up terminal has no modes to restore and no output
};

const EndCase EndCases[] = {
    {"Esc after Ctrl-C, Ctrl-\\, Ctrl-Z and Ctrl-S",
     [](PtySession& p) { p.Send("\x03\x1c\x1a\x13" + term::Esc); }, 0, 0, true},
    {"SIGTERM", [](PtySession& p) { ::kill(p.pid(), SIGTERM); }, SIGTERM, 0, true},
    {"SIGHUP", [](PtySession& p) { ::kill(p.pid(), SIGHUP); }, SIGHUP, 0, true},
    {"SIGQUIT", [](PtySession& p) { ::kill(p.pid(), SIGQUIT); }, SIGQUIT, 0, true},
    {"SIGSEGV", [](PtySession& p) { ::kill(p.pid(), SIGSEGV); }, SIGSEGV, 0, true},
    {"terminal closed", [](PtySession& p) { p.CloseMaster(); }, SIGHUP, 1, false},
};

TEST(TerminalAfterTheEnd, ModesScreenAndCursorAreBackAndNothingIsWritten) {
  for (const EndCase& c : EndCases) {
    Scratch dir;
    WriteBytes(dir / "VARN.CFG", PatternedConfig(512));
    const FileState before = StateOf(dir / "VARN.CFG");
    PtySession p(VarncfgIn(dir.path()));
    ASSERT_TRUE(p.WaitFor("Scheduler")) << c.name;
    EXPECT_FALSE(SameModes(p.ModesNow(), p.ModesBefore())) << c.name << ": raw mode while running";
    c.end(p);
    const int status = p.WaitExit();
    if (!c.terminalAlive && WIFEXITED(status)) {
      // The hang-up and the end of input race: the run may also end on the
      // end of input it read first, with exit code 1.
      EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << c.name;
    } else if (c.signal != 0) {
      ASSERT_TRUE(WIFSIGNALED(status)) << c.name << ": status " << status;
      EXPECT_EQ(WTERMSIG(status), c.signal) << c.name;
    } else {
      ASSERT_TRUE(WIFEXITED(status)) << c.name << ": status " << status;
      EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << c.name;
    }
    if (c.terminalAlive) {
      EXPECT_TRUE(SameModes(p.ModesNow(), p.ModesBefore())) << c.name;
      EXPECT_FALSE(p.AltScreen()) << c.name << ": normal screen";
      EXPECT_TRUE(p.CursorVisible()) << c.name << ": cursor shown";
      // The cursor takes the shape the user's terminal is set to again.
      EXPECT_EQ(p.LastCursorStyle(), 0) << c.name << ": cursor shape";
    }
    EXPECT_TRUE(StateOf(dir / "VARN.CFG") == before) << c.name;
  }
}

// No core file for the signals whose default action dumps one.
bool NoCoreFiles() {
  const rlimit none{0, 0};
  return ::setrlimit(RLIMIT_CORE, &none) == 0;
}

// Every signal whose default action ends a process (signal(7)) ends
// VARNCFG by that signal, with the terminal given back: its modes, the
// normal screen, the cursor shown.
TEST(TerminalAfterTheEnd, EverySignalThatEndsAProcessGivesTheTerminalBack) {
  const int signals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                         SIGFPE,  SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                         SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,  SIGIO};
  for (int sig : signals) {
    SCOPED_TRACE(strsignal(sig));
    Scratch dir;
    WriteBytes(dir / "VARN.CFG", PatternedConfig(512));
    PtySession p(VarncfgIn(dir.path(), NoCoreFiles));
    ASSERT_TRUE(p.WaitFor("Scheduler"));
    p.Settle();
    ::kill(p.pid(), sig);
    const int status = p.WaitExit();
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_TRUE(SameModes(p.ModesNow(), p.ModesBefore()));
    EXPECT_FALSE(p.AltScreen()) << "normal screen";
    EXPECT_TRUE(p.CursorVisible()) << "cursor shown";
  }
}

// A signal VARNCFG was started with ignored (nohup's SIGHUP, a parent's
// SIGPIPE) ends nothing: the menu goes on answering keys.
TEST(TerminalAfterTheEnd, ASignalStartedIgnoredStaysIgnored) {
  for (int sig : {SIGHUP, SIGPIPE, SIGTERM}) {
    SCOPED_TRACE(strsignal(sig));
    Scratch dir;
    WriteBytes(dir / "VARN.CFG", PatternedConfig(512));
    PtySession p(VarncfgIn(dir.path(), [sig] { return ::signal(sig, SIG_IGN) != SIG_ERR; }));
    ASSERT_TRUE(p.WaitFor("Pathnames to use."));
    ::kill(p.pid(), sig);
    p.Send(term::Down);
    ASSERT_TRUE(p.WaitFor("General behaviour of VARN."));
    p.Send(term::Esc);
    EXPECT_EQ(p.WaitExitCode(), 0);
    EXPECT_TRUE(SameModes(p.ModesNow(), p.ModesBefore()));
  }
}

// A terminal that takes no more output (flow controlled, or nobody reads
// it) holds VARNCFG in the middle of a screen; SIGTERM still ends it, by
// SIGTERM, with the modes and the file status flags given back (the leave
// bytes cannot reach a terminal that takes nothing).
TEST(TerminalAfterTheEnd, AStalledTerminalDoesNotKeepASignalledProgramAlive) {
  const struct {
    const char* name;
    std::function<void(PtySession&, bool)> stall;  // true: stall, false: go on
  } cases[] = {
      {"output stopped (XOFF)", [](PtySession& p, bool on) { p.StopOutput(on); }},
      {"nobody reads", [](PtySession& p, bool on) { p.StopReading(on, on); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch dir;
    WriteBytes(dir / "VARN.CFG", PatternedConfig(512));
    PtySession p(VarncfgIn(dir.path()));
    ASSERT_TRUE(p.WaitFor("Pathnames to use."));
    p.Settle();
    const int flags = p.FileFlags();
    c.stall(p, true);
    // Each key moves the bar: a screen change the terminal does not take.
    for (int i = 0; i < 4; ++i) p.Send(term::Down + term::Up);
    ::kill(p.pid(), SIGTERM);
    const int status = p.WaitExit();
    c.stall(p, false);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_TRUE(SameModes(p.ModesNow(), p.ModesBefore()));
    EXPECT_EQ(p.FileFlags(), flags);
  }
}

// Keys typed ahead of the Esc that ends the run do not reach the shell the
// user goes back to.
TEST(TerminalAfterTheEnd, KeysTypedAheadAreDropped) {
  Scratch dir;
  WriteBytes(dir / "VARN.CFG", PatternedConfig(512));
  PtySession p(VarncfgIn(dir.path()));
  ASSERT_TRUE(p.WaitFor("Scheduler"));
  p.Send(term::Esc + term::Esc + "rm -rf *\r");
  const int status = p.WaitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(p.PendingInput(), 0);
}

// The state letter of /proc/PID/stat ('T': stopped), '?' when gone.
char StateOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string number, name, state;
  return stat >> number >> name >> state ? state[0] : '?';
}

// The same when a signal ends the run: keys typed while VARNCFG was held
// (kill -STOP) and not yet read when SIGTERM or SIGHUP ends it do not reach
// the shell either.
TEST(TerminalAfterTheEnd, KeysTypedBeforeAnEndingSignalAreDropped) {
  for (int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    Scratch dir;
    WriteBytes(dir / "VARN.CFG", PatternedConfig(512));
    PtySession p(VarncfgIn(dir.path()));
    ASSERT_TRUE(p.WaitFor("Scheduler"));
    p.Settle();
    ::kill(p.pid(), SIGSTOP);
    ASSERT_TRUE(p.WaitUntil([&] { return StateOf(p.pid()) == 'T'; }, "VARNCFG held"));
    p.Send("rm -rf *\r");
    ASSERT_TRUE(p.WaitUntil([&] { return p.PendingInput() > 0; }, "the keys on the line"));
    ::kill(p.pid(), signal);
    ::kill(p.pid(), SIGCONT);
    const int status = p.WaitExit();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(p.PendingInput(), 0);
  }
}

}  // namespace
}  // namespace faults
