// VARNCFG ended while the Alt-Z shell (a job-control bash) runs a program
// of its own in the foreground, one that has put the terminal in raw mode
// without echo and asked for mouse reports. The hang-up takes the program
// and the shell along; the program's process group may then still be the
// terminal's foreground, with nobody left in it but processes that have
// ended and wait to be reaped. The terminal is given back all the same:
// the user's modes, echo, the normal screen, the cursor, no mouse reports,
// and what the user's shell or script writes next shows; a script gets the
// keyboard back.
//
// The test process takes in the orphans of its descendants (a subreaper)
// and reaps them only once the row is done: the ended job stays as a
// process that waits to be reaped for as long as VARNCFG's end looks.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/faults/config_bytes.h"
#include "tests/faults/pty_varncfg.h"

namespace faults {
namespace {

using testing_support::TerminalAction;

constexpr const char* Sentence = "Use the EXIT command to return to VARNCFG.";

// Fields 3 (state), 5 (process group) and 8 (the terminal's foreground
// group) of /proc/<pid>/stat; state 0 when the process is gone.
// The name of the program process `pid` runs.
std::string CommandOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

// The program the shell runs: its own process, holding the terminal's
// foreground, the terminal raw with mouse reports on.
constexpr const char* Job = "stty raw -echo; printf '\\033[?1000h'; sleep 60";

struct Row {
  const char* name;
  bool jobControlAbove;  // started from an interactive bash, or from a script
  int signal;
  const char* shell;  // the Alt-Z shell
  const char* job;
  const char* leader = "sleep";  // what the job's first process runs
  const char* ready = "";        // what the job shows once it is ready
};

const Row Rows[] = {
    {"from a script, SIGTERM", false, SIGTERM, "/bin/bash", Job},
    {"from a script, SIGHUP", false, SIGHUP, "/bin/bash", Job},
    {"from a script, SIGTERM, a pipeline", false, SIGTERM, "/bin/bash",
     "stty raw -echo; printf '\\033[?1000h'; sleep 60 | cat"},
    {"from a job-control shell, SIGTERM", true, SIGTERM, "/bin/bash", Job},
    // A job-control sh ends by the hang-up without passing it on.
    {"from a script, sh, SIGTERM", false, SIGTERM, "/bin/sh", Job},
    {"from a job-control shell, sh, SIGHUP", true, SIGHUP, "/bin/sh", Job},
    // A job that takes a moment to end after the hang-up.
    {"from a script, sh, a job slow to end", false, SIGTERM, "/bin/sh",
     "stty raw -echo; printf '\\033[?1000h'; "
     "bash -c 'trap \"sleep 0.1; exit\" HUP; echo job-ready; read -r line'",
     "bash", "job-ready"},
};

// Reaps what `group` has left for the test process to reap.
void ReapGroup(pid_t group) {
  int status = 0;
  while (group > 0 && ::waitpid(-group, &status, WNOHANG) > 0) {
  }
}

// The test process as the subreaper of its descendants for as long as the
// object lives.
class Subreaper {
 public:
  Subreaper() : on_(::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0) {}
  ~Subreaper() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
  Subreaper(const Subreaper&) = delete;
  Subreaper& operator=(const Subreaper&) = delete;
  bool on() const { return on_; }

 private:
  bool on_;
};

TEST(EndDuringAJob, TheTerminalIsGivenBackOnceTheJobHasEnded) {
  const Subreaper subreaper;
  ASSERT_TRUE(subreaper.on());
  for (const Row& row : Rows) {
    SCOPED_TRACE(row.name);
    Scratch dir;
    WriteBytes(dir / "VARN.CFG", PatternedConfig(512));
    testing_support::PtyOptions options = VarncfgIn(dir.path());
    options.errorsOnTerminal = true;  // where an interactive bash has its prompt
    const std::string varncfg = std::string(VARN_BUILD_DIR) + "/varncfg";
    if (row.jobControlAbove) {
      InAJobControlShell(options);
      options.moreEnv.push_back(std::string("SHELL=") + row.shell);
    } else {
      options.program = "/bin/sh";
      options.args = {"-c", varncfg +
                                "; echo script-goes-on-$?; read line; echo script-read-$line; "
                                "exec sleep 60"};
      options.env = {"TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin:/bin",
                     std::string("SHELL=") + row.shell, "HOME=" + dir.path().string()};
    }
    PtySession s(options);
    if (row.jobControlAbove) {
      ASSERT_TRUE(s.WaitFor("$ "));
      s.Send(varncfg + "\r");
    }
    ASSERT_TRUE(s.WaitFor("Pathnames to use."));
    s.Settle();
    const std::vector<pid_t> started = ChildrenOf(s.pid());
    ASSERT_EQ(started.size(), 1u);
    const pid_t program = started[0];

    s.Send("\x1bz");
    ASSERT_TRUE(s.WaitFor(Sentence));
    s.Send(std::string(row.job) + "\r");
    // The job holds the terminal: its group is the foreground, its leader
    // runs its program, and it has switched echo off.
    std::vector<pid_t> shell;
    pid_t job = 0;
    ASSERT_TRUE(s.WaitUntil(
        [&] {
          shell = ChildrenOf(program);
          if (shell.size() != 1) return false;
          const ProcStat st = StatOf(shell[0]);
          job = st.foreground;
          return st.foreground > 0 && st.foreground != st.group && CommandOf(job) == row.leader &&
                 s.Screen().find(row.ready) != std::string::npos &&
                 (s.ModesNow().c_lflag & ECHO) == 0 && s.AnswerTo(TerminalAction::MouseClick) != "";
        },
        "the job in the foreground, the terminal raw"));

    ::kill(program, row.signal);
    if (row.jobControlAbove) {
      ASSERT_TRUE(s.WaitUntil([&] { return ChildrenOf(s.pid()).empty(); }, "VARNCFG to end"));
      s.Send("echo status-$?-\r");
      EXPECT_TRUE(s.WaitFor("status-" + std::to_string(128 + row.signal) + "-"));
    } else {
      EXPECT_TRUE(s.WaitFor("script-goes-on-" + std::to_string(128 + row.signal)));
      EXPECT_TRUE(SameModes(s.ModesNow(), s.ModesBefore()));
      s.Send("typed\r");
      EXPECT_TRUE(s.WaitFor("script-read-typed"));
    }
    EXPECT_FALSE(s.AltScreen()) << "normal screen";
    EXPECT_TRUE(s.CursorVisible()) << "cursor shown";
    EXPECT_EQ(s.AnswerTo(TerminalAction::MouseClick), "") << "mouse reports";
    const bool gone = s.WaitUntil([&] { return ::kill(shell[0], 0) != 0 && errno == ESRCH; },
                                  "the Alt-Z shell to end");
    EXPECT_TRUE(gone);
    if (!gone) ::kill(shell[0], SIGKILL);
    ReapGroup(job);
  }
}

// VARNCFG stopped with kill -STOP while the Alt-Z shell runs a job: the
// job-control shell that started it takes the terminal, and kill -CONT
// leaves VARNCFG in the background. Ended then, it hangs up the Alt-Z
// shell, but not the foreground that shell holds: the user's shell goes on.
TEST(EndDuringAJob, AnEndFromTheBackgroundLeavesTheUsersShellAlone) {
  Scratch dir;
  WriteBytes(dir / "VARN.CFG", PatternedConfig(512));
  testing_support::PtyOptions options = VarncfgIn(dir.path());
  InAJobControlShell(options);
  options.moreEnv.push_back("SHELL=/bin/bash");
  PtySession s(options);
  ASSERT_TRUE(s.WaitFor("$ "));
  s.Send("set -b; " + std::string(VARN_BUILD_DIR) + "/varncfg\r");
  ASSERT_TRUE(s.WaitFor("Pathnames to use."));
  s.Settle();
  const std::vector<pid_t> started = ChildrenOf(s.pid());
  ASSERT_EQ(started.size(), 1u);
  const pid_t program = started[0];
  s.Send("\x1bz");
  ASSERT_TRUE(s.WaitFor(Sentence));
  s.Send("sleep 60\r");
  std::vector<pid_t> shell;
  ASSERT_TRUE(s.WaitUntil(
      [&] {
        shell = ChildrenOf(program);
        if (shell.size() != 1) return false;
        const ProcStat st = StatOf(shell[0]);
        return st.foreground > 0 && st.foreground != st.group &&
               CommandOf(st.foreground) == "sleep";
      },
      "sleep in the foreground"));

  ::kill(program, SIGSTOP);
  ASSERT_TRUE(s.WaitFor("Stopped"));
  ::kill(program, SIGCONT);
  s.Send("echo before-$((6*7))\r");
  ASSERT_TRUE(s.WaitFor("before-42"));

  ::kill(program, SIGTERM);
  ASSERT_TRUE(s.WaitUntil([&] { return ::kill(program, 0) != 0 && errno == ESRCH; },
                          "VARNCFG to end and be reaped"));
  s.Send("echo after-$((6*7))\r");
  EXPECT_TRUE(s.WaitFor("after-42"));
  EXPECT_TRUE(s.WaitUntil([&] { return ::kill(shell[0], 0) != 0 && errno == ESRCH; },
                          "the Alt-Z shell to end"));
  s.Send("exit\r");
  EXPECT_NE(s.WaitExit(), -1);
}

}  // namespace
}  // namespace faults
