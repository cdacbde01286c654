#include "shell/exec_child.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>

#include "platform/ending.h"
#include "platform/foreground.h"
#include "platform/signals.h"
#include "records/file_io.h"

extern char** environ;  // NOLINT(readability-redundant-declaration): POSIX has no header declare it

namespace shell {

namespace {

// How a failing child tells its parent what went wrong before exec.
constexpr int kStageRedirect = 6;
constexpr int kStageExec = 3;

// Descriptors for standard input, output and error, -1 where unchanged.
struct StdFiles {
  std::array<int, 3> fd{-1, -1, -1};
  void CloseAll() {
    for (int& f : fd) {
      if (f >= 0) close(f);
      f = -1;
    }
  }
};

int OpenRedirection(int handle, const std::string& name) {
  if (handle == 0) return open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (!name.empty() && name.front() == '>') {
    return open(name.c_str() + 1, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  }
  return open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

// 0, or the errno of the first file that could not be opened.
int OpenAll(const Redirections& names, StdFiles& files) {
  const std::optional<std::string>* slots[3] = {&names.in, &names.out, &names.err};
  for (int h = 0; h < 3; ++h) {
    if (!slots[h]->has_value() || (*slots[h])->empty()) continue;
    files.fd[h] = OpenRedirection(h, **slots[h]);
    if (files.fd[h] < 0) {
      const int error = errno;
      files.CloseAll();
      return error;
    }
  }
  return 0;
}

void ResetSignalsInChild(const platform::InheritedSignals* signals) {
  if (signals != nullptr) {
    signals->ApplyInChild();
    return;
  }
  for (int sig = 1; sig < 65; ++sig) {
    if (sig != SIGKILL && sig != SIGSTOP) signal(sig, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

[[noreturn]] void FailInChild(int reportFd, int stage, int error) {
  const int code = stage * 256 + (error & 0xFF);
  // Nothing is left to tell a failure of this write to.
  records::WriteAll(reportFd, &code, sizeof code);
  _exit(127);
}

// Between fork and exec: only async-signal-safe calls.
[[noreturn]] void BecomeChild(const ExecState& state, const char* path, char* const* argv,
                              char* const* envp, const StdFiles& files, int reportFd, int openMax) {
  ResetSignalsInChild(state.signals);
  for (int h = 0; h < 3; ++h) {
    if (files.fd[h] < 0) continue;
    // A file that got the handle's own number (VARNCFG started with it
    // closed) is kept open across exec by clearing its close-on-exec flag;
    // dup2 onto itself would leave the flag set.
    const int done = files.fd[h] == h ? fcntl(h, F_SETFD, 0) : dup2(files.fd[h], h);
    if (done < 0) FailInChild(reportFd, kStageRedirect, errno);
  }
  // Nothing of VARNCFG's but 0, 1 and 2 reaches the program; the report
  // pipe itself closes on exec.
  bool marked = false;
#ifdef SYS_close_range
  marked = syscall(SYS_close_range, 3U, ~0U, 4U /* CLOSE_RANGE_CLOEXEC */) == 0;
#endif
  for (int fd = 3; !marked && fd < openMax; ++fd) fcntl(fd, F_SETFD, FD_CLOEXEC);
  execve(path, argv, envp);
  FailInChild(reportFd, kStageExec, errno);
}

// How often a parent continued in the background looks whether the shell
// above has brought it to the foreground again.
constexpr long ForegroundCheckMs = 100;
// How long a stop asked of this program waits for the child's own stop.
constexpr int ChildStopWaitMs = 1000;

// What the parent waits for while the child runs: the child's end or stop,
// its own continue after a stop, and a stop asked from outside (kill
// -TSTP) where stops are not switched off.
sigset_t WakeSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGCHLD);
  sigaddset(&set, SIGCONT);
  struct sigaction stop {};
  if (sigaction(SIGTSTP, nullptr, &stop) == 0 && stop.sa_handler == SIG_DFL) {
    sigaddset(&set, SIGTSTP);
  }
  return set;
}

// Stops this process as SIGTSTP does by default, and returns once it is
// continued. The stop signal is held while the child runs (WaitForChild
// takes it), so it is let in for this one.
void StopHere() {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigset_t before;
  sigprocmask(SIG_UNBLOCK, &stop, &before);
  raise(SIGTSTP);
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

// While the child runs, Ctrl-C and Ctrl-\ are the child's business.
struct ParentSignals {
  struct sigaction oldInt {
  }, oldQuit{}, oldChld{};
  sigset_t oldMask{};
  ParentSignals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInt);
    sigaction(SIGQUIT, &ignore, &oldQuit);
    // An ignored SIGCHLD would reap the child before it could be waited for.
    struct sigaction deflt {};
    deflt.sa_handler = SIG_DFL;
    sigemptyset(&deflt.sa_mask);
    sigaction(SIGCHLD, nullptr, &oldChld);
    if (oldChld.sa_handler == SIG_IGN) sigaction(SIGCHLD, &deflt, nullptr);
    // They are waited for (WaitForChild); a continue still continues this
    // process while it is held.
    const sigset_t wake = WakeSignals();
    sigprocmask(SIG_BLOCK, &wake, &oldMask);
  }
  ~ParentSignals() {
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    sigaction(SIGCHLD, &oldChld, nullptr);
    sigprocmask(SIG_SETMASK, &oldMask, nullptr);
  }
  ParentSignals(const ParentSignals&) = delete;
  ParentSignals& operator=(const ParentSignals&) = delete;
};

// A child that stops (kill -STOP, a shell's suspend) would leave the
// keyboard to a stopped process group, with this program waiting for it.
// The stop is passed on as a job-control shell expects: this program stops
// too, so the shell that started it gets the terminal, and only once it is
// in the foreground again (fg) does it hand the terminal to the child's
// process group and continue it; sent on in the background (bg) it stops
// again, as a background job that wants the terminal does. Where nobody
// could continue this program (no job-control shell above it, or stops
// switched off) the child goes on at once.
bool StoppedByJobControl() {
  struct sigaction stop {};
  sigaction(SIGTSTP, nullptr, &stop);
  const pid_t parent = getppid();
  return stop.sa_handler == SIG_DFL && getsid(parent) == getsid(0) && getpgid(parent) != getpgrp();
}

// The child's process group `group` continued, with the terminal handed
// on to it where `foreground`, as last read, is this program's group.
void ContinueInForeground(pid_t group, pid_t foreground) {
  if (foreground == getpgrp()) platform::SetForeground(STDIN_FILENO, group);
  kill(-group, SIGCONT);
}

void PassOnStop(pid_t child) {
  const pid_t group = getpgid(child);
  const pid_t own = getpgrp();
  if (group <= 0 || group == own) {
    StopHere();
    kill(child, SIGCONT);
    return;
  }
  if (StoppedByJobControl()) {
    for (;;) {
      StopHere();
      const pid_t foreground = tcgetpgrp(STDIN_FILENO);
      if (foreground < 0 || foreground == own || foreground == group) break;
    }
  }
  ContinueInForeground(group, tcgetpgrp(STDIN_FILENO));
}

// This program was stopped (kill -TSTP, kill -STOP) and continued while the
// child runs in its own process group. The job-control shell above gives a
// job's foreground to the job's process group at its fg, which is this
// program's, not the child's: the terminal is handed on to the child's group,
// and that is continued too, so the keyboard is the child's again. True once
// nothing is left to do: the child's group holds the foreground (nobody took
// it), or the child shares this program's group. False while another group
// holds it: continued in the background (bg, kill -CONT), where the shell's
// later fg sends no continue, so the foreground is looked for again.
bool ForegroundBackToChild(pid_t child) {
  const pid_t group = getpgid(child);
  const pid_t own = getpgrp();
  if (group <= 0 || group == own) return true;
  const pid_t foreground = tcgetpgrp(STDIN_FILENO);
  if (foreground >= 0 && foreground != group && foreground != own) return false;
  ContinueInForeground(group, foreground);
  return true;
}

// Asked to stop from outside (kill -TSTP) while the child runs in its own
// process group: that group is stopped first, and this program only once
// the child has stopped, so that nothing of it reads the keyboard while the
// shell above has it (a read begun in the foreground would go on taking
// keys in the background). Where nobody could continue this program the
// stop is dropped, as the system drops it for a process group no shell
// controls. `childHeld`: the child's group is stopped by an earlier stop
// and not continued since. True when this program has stopped.
bool StopWithChild(pid_t child, bool& childHeld) {
  if (!StoppedByJobControl()) return false;
  const pid_t group = getpgid(child);
  if (!childHeld && group > 0 && group != getpgrp() && kill(-group, SIGSTOP) == 0) {
    childHeld = true;
    // Its stop is taken here, its end left for the caller's wait. A child
    // that does not stop at once (one traced by a debugger) is waited for
    // only ChildStopWaitMs.
    siginfo_t info{};
    for (int waited = 0; waited < ChildStopWaitMs; waited += 5) {
      info.si_pid = 0;
      const int seen = waitid(P_PID, child, &info, WSTOPPED | WEXITED | WNOWAIT | WNOHANG);
      if ((seen == 0 && info.si_pid != 0) || (seen < 0 && errno != EINTR)) break;
      const timespec pause{0, 5 * 1000000L};
      nanosleep(&pause, nullptr);
    }
    int status = 0;
    if (info.si_pid != 0 && info.si_code == CLD_STOPPED) {
      waitpid(child, &status, WUNTRACED | WNOHANG);
    }
  }
  StopHere();
  return true;
}

// Waits for the child to end, passing its stops on and this program's
// continues: true with its wait status, false where it cannot be waited for.
bool WaitForChild(pid_t pid, int& status) {
  const sigset_t wake = WakeSignals();
  bool lookForForeground = false;
  bool childHeld = false;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WUNTRACED | WNOHANG);
    if (done < 0) {
      if (errno != EINTR) return false;
      continue;
    }
    if (done == pid) {
      if (!WIFSTOPPED(status)) return true;
      PassOnStop(pid);
      continue;
    }
    if (lookForForeground && ForegroundBackToChild(pid)) lookForForeground = childHeld = false;
    int woken = -1;
    if (lookForForeground) {
      const timespec check{0, ForegroundCheckMs * 1000000L};
      woken = sigtimedwait(&wake, nullptr, &check);
    } else {
      woken = sigwaitinfo(&wake, nullptr);
    }
    if (woken == SIGCONT || (woken == SIGTSTP && StopWithChild(pid, childHeld))) {
      lookForForeground = true;
    }
  }
}

std::uint16_t ResultOfStatus(int status) {
  if (WIFEXITED(status)) return static_cast<std::uint16_t>(WEXITSTATUS(status) & 0xFF);
  if (WIFSIGNALED(status)) {
    const int sig = WTERMSIG(status);
    if (sig == SIGINT) return 0x0100;
    return static_cast<std::uint16_t>(0x0200 + (sig & 0xFF));
  }
  return 0x0200;
}

}  // namespace

std::uint16_t RunChild(const ExecState& state, const std::string& path,
                       const std::vector<std::string>& argv, char* const* envp,
                       const Redirections& names) {
  StdFiles files;
  if (const int error = OpenAll(names, files)) {
    return static_cast<std::uint16_t>(ResultBadRedirection + (error & 0xFF));
  }
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  if (envp == nullptr) envp = environ;
  const long limit = sysconf(_SC_OPEN_MAX);
  const int openMax = limit > 0 && limit < 65536 ? static_cast<int>(limit) : 65536;

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    const int error = errno;
    files.CloseAll();
    return static_cast<std::uint16_t>(ResultNotStarted + (error & 0xFF));
  }
  std::fflush(nullptr);  // buffered output must not be written twice

  ParentSignals quiet;
  // An end meanwhile takes the child's process group along.
  platform::ending::ChildRunning running;
  const pid_t pid = fork();
  if (pid == 0) BecomeChild(state, path.c_str(), args.data(), envp, files, report[1], openMax);
  running.Started(pid);
  const int forkError = errno;
  close(report[1]);
  files.CloseAll();
  if (pid < 0) {
    close(report[0]);
    return static_cast<std::uint16_t>(ResultNotStarted + (forkError & 0xFF));
  }

  // The child writes the errno of a failed exec here; a successful exec
  // closes the pipe without a byte.
  int code = 0;
  std::size_t got = 0;
  records::ReadFull(report[0], &code, sizeof code, got);
  close(report[0]);

  int status = 0;
  if (!WaitForChild(pid, status)) return 0x0200;
  if (got == sizeof code) {
    return static_cast<std::uint16_t>((code >> 8) * 256 + (code & 0xFF));
  }
  return ResultOfStatus(status);
}

}  // namespace shell
