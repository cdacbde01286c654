/*
 * Starts real child processes through ExecSwapped and checks its 16-bit result and the files the
 * children leave behind. A high byte of 0 means a normal exit with the exit code below it, and
 * 0x0100 is an end by SIGINT. 0x02 covers other signals as well as programs that cannot be found,
 * 0x03 carries the errno of a failed start and 0x06 that of a failed redirection. Scripts run in
 * the fixture's scratch directory, so relative names in redirections and in script bodies meet
 * there.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "exec_fixture.h"
#include "platform/signals.h"
#include "shell/exec.h"

namespace shell {
namespace {

class ExecRunTest : public ExecTest {
 protected:
  // Runs a /bin/sh script with the given parameters text after it.
  std::uint16_t Script(const std::string& body, const std::string& parameters = "",
                       const std::vector<std::string>& environment = {"PATH=/usr/bin:/bin"}) {
    // The same file is rewritten for each run, and its #! line lets it start as a program, with no
    // command processor involved.
    const std::string path = Write("script", "#!/bin/sh\n" + body + "\n", 0755);
    return ExecSwapped(state_, path, parameters, environment);
  }
};

TEST_F(ExecRunTest, ExitCodesAndSignals) {
  // $$ is the script's own process. SIGINT gives 0x0100 without its number, while other signals
  // add theirs to 0x0200: SIGTERM is 15, hence 0x020F.
  struct Case {
    const char* body;
    std::uint16_t result;
  } cases[] = {
      {"exit 0", 0x0000},       {"exit 7", 0x0007},        {"exit 255", 0x00FF},
      {"kill -INT $$", 0x0100}, {"kill -KILL $$", 0x0209}, {"kill -TERM $$", 0x020F},
  };
  for (const Case& c : cases) EXPECT_EQ(Script(c.body), c.result) << c.body;
}

// Started with SIGCHLD ignored, where the system would reap the child
// before it could be waited for, the child's exit status still comes back;
// the disposition stays as found.
TEST_F(ExecRunTest, TheExitStatusComesBackWithSigchldStartedIgnored) {
  struct sigaction ignore {
  }, found{}, after{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGCHLD, &ignore, &found);
  // Both scripts run here, while SIGCHLD is still ignored.
  const std::uint16_t results[] = {Script("exit 5"), Script("kill -TERM $$")};
  // One call restores the old action and reads the one ExecSwapped left, so the checks can wait
  // until the process is back to normal.
  sigaction(SIGCHLD, &found, &after);
  EXPECT_EQ(results[0], 0x0005);
  EXPECT_EQ(results[1], 0x020F);
  EXPECT_EQ(after.sa_handler, SIG_IGN);
}

TEST_F(ExecRunTest, CtrlCInTheChildDoesNotEndVarncfg) {
  // The child sends SIGINT to its parent, which ignores it while it waits.
  EXPECT_EQ(Script("kill -INT $PPID; exit 3"), 0x0003);
  struct sigaction now {};
  sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);  // and takes it back afterwards
}

TEST_F(ExecRunTest, ParametersAndRedirections) {
  Write("in.txt", "line one\nline two\n");
  Write("app.txt", "old\n");
  EXPECT_EQ(
      Script("echo \"$#:$1:$2\"; cat; echo oops 1>&2", "a  b   < in.txt >  out.txt >&err.txt"), 0);
  EXPECT_EQ(Read("out.txt"), "2:a:b\nline one\nline two\n");
  EXPECT_EQ(Read("err.txt"), "oops\n");
  // Output and errors go to one file through two redirections. Both append, so neither overwrites
  // the other's text or the old line.
  EXPECT_EQ(Script("echo new; echo bad 1>&2", ">>app.txt >&>app.txt"), 0);
  EXPECT_EQ(Read("app.txt"), "old\nnew\nbad\n");
  EXPECT_EQ(Script("echo again", ">out.txt"), 0);
  EXPECT_EQ(Read("out.txt"), "again\n");
}

TEST_F(ExecRunTest, AnInputFileReachesTheChildWhenVarncfgHasNoStandardInput) {
  // dup2 of a descriptor onto itself changes nothing, so a close-on-exec flag on an input file
  // opened as 0 would survive, and cat would start without its input.
  Write("in.txt", "from the file\n");
  // In a process of its own: standard input closed, so the input file
  // opens as descriptor 0 itself.
  EXPECT_EXIT(
      {
        close(STDIN_FILENO);
        const std::uint16_t result = Script("cat", "< in.txt > out.txt");
        std::_Exit(result == 0 && Read("out.txt") == "from the file\n" ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(ExecRunTest, RedirectionFailures) {
  // 0x0600 alone is a syntax error; a file that cannot be opened adds its errno, so ENOENT (2)
  // gives 0x0602.
  struct Case {
    const char* parameters;
    std::uint16_t result;
  } cases[] = {
      {">", 0x0600},
      {"x > ", 0x0600},
      {">a >b", 0x0600},
      {"<missing.txt", 0x0600 + ENOENT},
      {">nodir/out.txt", 0x0600 + ENOENT},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Script("echo ran > ran.txt", c.parameters), c.result) << c.parameters;
  }
  EXPECT_EQ(access("ran.txt", F_OK), -1);  // the child never started
  // The second ">" is rejected while the line is parsed, before the first file is created.
  EXPECT_EQ(access("a", F_OK), -1);
}

TEST_F(ExecRunTest, WhatCannotBeRun) {
  Write("notes.txt", "text");
  EXPECT_EQ(ExecSwapped(state_, "nosuchprogram", "", {}), 0x0200);
  EXPECT_EQ(ExecSwapped(state_, "nodir/prog", "", {}), 0x0202);
  EXPECT_EQ(ExecSwapped(state_, "*.exe", "", {}), 0x0203);
  // The extension lets the file pass the search without execute permission, so the refusal comes
  // from the system at the start: EACCES is 13, giving 0x030D.
  EXPECT_EQ(ExecSwapped(state_, "notes.txt", "", {}), 0x0300 + EACCES);
  // The literal is split because "E" is a hex digit and would be read as part of the \x7f escape.
  Write("garbage",
        "\x7f"
        "ELF junk",
        0755);
  EXPECT_EQ(ExecSwapped(state_, "./garbage", "", {}), 0x0300 + ENOEXEC);
}

TEST_F(ExecRunTest, NoCommandProcessor) {
  env_.erase("COMSPEC");
  // An empty list replaces the default fallback, and SHELL is not in env_ either. The empty name
  // and the batch file both need a processor, so they end alike.
  state_.fallbackProcessors = std::vector<std::string>{};
  EXPECT_EQ(ExecSwapped(state_, "", "", {}), 0x0207);
  Write("job.bat", "exit 4\n");
  EXPECT_EQ(ExecSwapped(state_, "job", "", {}), 0x0207);
}

TEST_F(ExecRunTest, TheCommandProcessorWithItsOptions) {
  // The quoted text stays one word after -c, so sh takes "a" as $0 and "b" as $1; X comes from the
  // environment list.
  env_["COMSPEC"] = "/bin/sh -c \"echo $0-$1-$X\" a b";
  EXPECT_EQ(ExecSwapped(state_, "", ">out.txt", {"X=x1"}), 0);
  EXPECT_EQ(Read("out.txt"), "a-b-x1\n");
}

TEST_F(ExecRunTest, ABatchFileRunsThroughTheCommandProcessor) {
  env_["COMSPEC"] = "/bin/sh";
  Write("job.bat", "echo \"batch $1 $2\"\nexit 5\n");  // not executable
  Write("tool.sh", "echo \"sh $1\"\n");
  // "job" is found as job.bat; the processor gets its path followed by the parameters, and the
  // script's exit code comes back.
  EXPECT_EQ(ExecSwapped(state_, "job", "p q >out.txt", {"PATH=/usr/bin:/bin"}), 5);
  EXPECT_EQ(Read("out.txt"), "batch p q\n");
  EXPECT_EQ(ExecSwapped(state_, "tool.sh", "r >out.txt", {"PATH=/usr/bin:/bin"}), 0);
  EXPECT_EQ(Read("out.txt"), "sh r\n");
}

TEST_F(ExecRunTest, TheEnvironmentListIsTheChildsEnvironment) {
  EXPECT_EQ(Script("env | sort", ">env.txt", {"PATH=/usr/bin:/bin", "ONE=1", "TWO=a b"}), 0);
  const std::string env = Read("env.txt");
  EXPECT_NE(env.find("ONE=1\n"), std::string::npos);
  EXPECT_NE(env.find("TWO=a b\n"), std::string::npos);
  // HOME is not in the list, so finding it would mean the parent's own environment had been mixed
  // in.
  EXPECT_EQ(env.find("HOME="), std::string::npos) << env;
}

TEST_F(ExecRunTest, NoDescriptorOfVarncfgReachesTheChild) {
  const int plain = open("/dev/null", O_RDONLY);  // without O_CLOEXEC on purpose
  // A number below 3 would pass for a standard descriptor in the listing and hide a leak.
  ASSERT_GE(plain, 3);
  // The command processor itself, reading no script file.
  EXPECT_EQ(ExecSwapped(state_, "/bin/sh", "-c \"ls /proc/$$/fd\" >fds.txt", {}), 0);
  close(plain);
  EXPECT_EQ(Read("fds.txt"), "0\n1\n2\n");
}

TEST_F(ExecRunTest, TheChildGetsTheSignalsVarncfgWasStartedWith) {
  struct sigaction ignore {
  }, old1{}, old2{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGUSR1, &ignore, &old1);
  sigset_t blocked, oldMask;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGUSR2);
  sigprocmask(SIG_BLOCK, &blocked, &oldMask);
  // Taken while SIGUSR1 is ignored and SIGUSR2 blocked; the changes that follow make the parent's
  // present state differ from it.
  const platform::InheritedSignals captured = platform::InheritedSignals::Capture();
  // What the program does after start-up must not reach the child.
  sigaction(SIGUSR1, &old1, nullptr);
  sigaction(SIGTERM, &ignore, &old2);
  sigprocmask(SIG_SETMASK, &oldMask, nullptr);
  state_.signals = &captured;

  // grep is started without a shell, so the bar and brackets reach it as typed, and it reads its
  // own status. Had SIGTERM (15) leaked through, bit 14 (0x4000) would be set in SigIgn.
  EXPECT_EQ(ExecSwapped(state_, "/bin/grep", "-E ^Sig(Blk|Ign) /proc/self/status >sig.txt", {}), 0);
  sigaction(SIGTERM, &old2, nullptr);
  // SIGUSR1 is 10 (bit 9: 0x200), SIGUSR2 is 12 (bit 11: 0x800).
  const std::string text = Read("sig.txt");
  EXPECT_NE(text.find("SigBlk:\t0000000000000800"), std::string::npos) << text;
  EXPECT_NE(text.find("SigIgn:\t0000000000000200"), std::string::npos) << text;
}

}  // namespace
}  // namespace shell
