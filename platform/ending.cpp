#include "platform/ending.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/foreground.h"
#include "platform/live_group.h"
#include "records/new_file_guard.h"

namespace platform::ending {

const int EndingSignals[EndingSignalCount] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,  SIGIO};

namespace {

enum TerminalState : sig_atomic_t { Untouched = 0, Taken = 1, HandedOn = 2, LeftForStop = 3 };

// Written only with the ending signals blocked, so a handler never sees
// half of it; read by the handlers and at exit.
struct TerminalSlot {
  volatile sig_atomic_t state = Untouched;
  TerminalAsFound found;
  char leave[512] = {};  // while taken
  std::size_t leaveLength = 0;
  char reset[256] = {};  // while handed on
  std::size_t resetLength = 0;
};
TerminalSlot terminal;

volatile pid_t child = 0;       // the running child, 0 for none
volatile pid_t childGroup = 0;  // its process group as the end found it
// The foreground as the end found it, where a live group other than this
// process's, the child's or the child's job held it (the job-control shell
// that took the terminal while this process was stopped), else 0.
volatile pid_t foreignGroup = 0;
volatile sig_atomic_t childRunning = 0;
pid_t owner = 0;  // this process; a forked child before its exec is not it

bool installed = false;
bool exitHookRegistered = false;
struct sigaction previous[EndingSignalCount];
bool covered[EndingSignalCount] = {};

// The ending signals blocked for as long as the object lives: the slots
// above change only meanwhile.
class EndingHeld {
 public:
  EndingHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : EndingSignals) sigaddset(&set, sig);
    sigprocmask(SIG_BLOCK, &set, &before_);
  }
  ~EndingHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  EndingHeld(const EndingHeld&) = delete;
  EndingHeld& operator=(const EndingHeld&) = delete;

 private:
  sigset_t before_;
};

long long NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Whether the terminal's foreground, as it stands, calls for no more
// waiting: this process's group, the shell's that held it from the start,
// or a group with no process left alive.
bool ForegroundSettled(int fd) {
  if (fd < 0) return true;
  const pid_t foreground = tcgetpgrp(fd);
  return foreground <= 0 || foreground == getpgrp() || foreground == foreignGroup ||
         !GroupHasLiveProcess(foreground);
}

// 1. The child's process group hangs up. getpgid is a plain system call,
// as safe in a handler as kill and waitpid. The wait lasts until the child
// is reaped and the job it left in the foreground (a job-control shell's
// program, hung up by that shell in turn) has ended too, within
// ChildGraceMs.
void EndChild() {
  const pid_t pid = child;
  if (pid <= 0) return;
  const pid_t group = getpgid(pid);
  childGroup = group;
  const sig_atomic_t state = terminal.state;
  const int fd = state == Taken || state == HandedOn ? terminal.found.fd : -1;
  // A job the child runs in the foreground hangs up too, as with the
  // terminal: a shell that passes no hang-up on leaves it holding the
  // keyboard otherwise.
  const pid_t job = fd >= 0 ? tcgetpgrp(fd) : 0;
  const bool foreign = job > 0 && job != group && job != getpgrp();
  if (foreign && ParentOf(job) == pid) {
    kill(-job, SIGHUP);
    kill(-job, SIGCONT);
  } else if (foreign && GroupHasLiveProcess(job)) {
    foreignGroup = job;
  }
  if (group > 0 && group != getpgrp()) {
    kill(-group, SIGHUP);
    kill(-group, SIGCONT);
  } else {
    kill(pid, SIGHUP);
    kill(pid, SIGCONT);
  }
  const long long until = NowMs() + ChildGraceMs;
  int status = 0;
  bool reaped = false;
  while (NowMs() < until) {
    if (!reaped) reaped = waitpid(pid, &status, WNOHANG) != 0;
    if (reaped && ForegroundSettled(fd)) break;
    poll(nullptr, 0, 5);
  }
  child = 0;
}

// Whether the terminal is still to be given back by this process: it is
// this process's foreground, or the ended child's, or that of a group with
// no process left alive, which this process takes back as its own. One a
// job-control shell holds is the shell's, also where it held it when the
// end began.
bool TerminalIsOurs(int fd) {
  const pid_t foreground = tcgetpgrp(fd);
  // A child that gave the terminal to this process's group as it ended
  // (bash does) took it from that shell: it goes back there, untouched.
  const pid_t holder = foreignGroup;
  if (holder > 0 && GroupHasLiveProcess(holder)) {
    if (foreground != holder) SetForeground(fd, holder);
    return false;
  }
  if (foreground > 0 && foreground == childGroup) return true;
  return ClaimForeground(fd);
}

// The transfer loop of the end. It keeps to async-signal-safe calls, and it
// must not block: the terminal is made non-blocking for it (the modes and
// flags as found are set right after), and it gives up when the terminal
// has taken nothing for TerminalWriteMs, so a stalled terminal ends the
// write instead of keeping the process alive.
void WriteBounded(int fd, const char* bytes, std::size_t length) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  const long long until = NowMs() + TerminalWriteMs;
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n = write(fd, bytes + done, length - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) break;
    const long long left = until - NowMs();
    if (left <= 0) break;
    pollfd p{fd, POLLOUT, 0};
    poll(&p, 1, static_cast<int>(left));
  }
}

// 3. The terminal, as far as it is still this process's to give back.
void RestoreTerminal() {
  const sig_atomic_t state = terminal.state;
  if (state == Untouched || state == LeftForStop) return;
  terminal.state = Untouched;
  const TerminalAsFound& found = terminal.found;
  if (!TerminalIsOurs(found.fd)) return;
  if (state == Taken) {
    WriteBounded(found.fd, terminal.leave, terminal.leaveLength);
    tcflush(found.fd, TCIFLUSH);
  } else {
    WriteBounded(found.fd, terminal.reset, terminal.resetLength);
  }
  tcsetattr(found.fd, TCSANOW, &found.modes);
  for (int fd = 0; fd < 3; ++fd) {
    if (found.flags[fd] >= 0) fcntl(fd, F_SETFL, found.flags[fd]);
  }
}

void UndoAll() {
  EndChild();
  records::RemoveUnsavedNewFile();
  RestoreTerminal();
}

void OnEndingSignal(int sig, siginfo_t* info, void*) {
  const int saved = errno;
  // The file size limit, met by a write of this process: the write fails
  // with EFBIG and says so itself.
  if (sig == SIGXFSZ && info != nullptr && info->si_code == SI_USER && info->si_pid == getpid()) {
    errno = saved;
    return;
  }
  if (getpid() == owner) UndoAll();
  // Raised again with the default action, the signal is delivered once
  // this handler returns (it is held meanwhile), and ends the process.
  struct sigaction deflt {};
  deflt.sa_handler = SIG_DFL;
  sigemptyset(&deflt.sa_mask);
  sigaction(sig, &deflt, nullptr);
  raise(sig);
  errno = saved;
}

void AtExit() {
  EndingHeld held;
  UndoAll();
}

void Install() {
  if (installed) return;
  owner = getpid();
  if (!exitHookRegistered) {
    std::atexit(AtExit);
    exitHookRegistered = true;
  }
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  for (int sig : EndingSignals) sigaddset(&action.sa_mask, sig);
  // The terminal is set from the background too, should the child's group
  // have left it there.
  sigaddset(&action.sa_mask, SIGTTOU);
  sigaddset(&action.sa_mask, SIGTTIN);
  action.sa_sigaction = OnEndingSignal;
  action.sa_flags = SA_SIGINFO;
  for (int i = 0; i < EndingSignalCount; ++i) {
    covered[i] = false;
    if (sigaction(EndingSignals[i], nullptr, &previous[i]) != 0) continue;
    const bool ignored =
        (previous[i].sa_flags & SA_SIGINFO) == 0 && previous[i].sa_handler == SIG_IGN;
    if (!ignored) covered[i] = sigaction(EndingSignals[i], &action, nullptr) == 0;
  }
  installed = true;
}

void Uninstall() {
  if (!installed) return;
  for (int i = 0; i < EndingSignalCount; ++i) {
    if (covered[i]) sigaction(EndingSignals[i], &previous[i], nullptr);
    covered[i] = false;
  }
  installed = false;
}

// The handlers in place exactly while there is something to undo that the
// default actions would leave behind.
void Settle() {
  if (terminal.state == Taken || terminal.state == LeftForStop || childRunning) {
    Install();
  } else {
    Uninstall();
  }
}

}  // namespace

void TerminalTaken(const TerminalAsFound& found, std::string_view leave) {
  {
    EndingHeld held;
    terminal.found = found;
    terminal.leaveLength = std::min(leave.size(), sizeof terminal.leave);
    std::memcpy(terminal.leave, leave.data(), terminal.leaveLength);
    terminal.state = Taken;
  }
  Settle();
}

void TerminalHandedOn(std::string_view reset) {
  {
    EndingHeld held;
    terminal.resetLength = std::min(reset.size(), sizeof terminal.reset);
    std::memcpy(terminal.reset, reset.data(), terminal.resetLength);
    if (terminal.state != Untouched) terminal.state = HandedOn;
  }
  Settle();
}

void TerminalLeftForStop() {
  terminal.state = LeftForStop;
  Settle();
}

void TerminalReleased() {
  terminal.state = Untouched;
  Settle();
}

ChildRunning::ChildRunning() {
  childRunning = 1;
  Settle();
}

void ChildRunning::Started(pid_t pid) {
  if (pid > 0) child = pid;
}

ChildRunning::~ChildRunning() {
  {
    EndingHeld held;
    child = 0;
    childGroup = 0;
    foreignGroup = 0;
    childRunning = 0;
  }
  Settle();
}

}  // namespace platform::ending
