// The built varncfg on the slave side of an 80 x 25 pseudo-terminal, in a
// directory of the test's choosing, as a user would start it from a shell.
// Its output is read back as raw bytes; every wait is bounded.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/faults/fault_support.h"

namespace faults {

inline bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

class PtyVarncfg {
 public:
  // `inChild` runs in the child before exec (false: the child gives up);
  // `environment` ("NAME=value") is added to the plain one.
  explicit PtyVarncfg(const fs::path& dir, std::function<bool()> inChild = {},
                      const std::vector<std::string>& environment = {}) {
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    if (::openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) return;
    ::tcgetattr(slave_, &before_);
    const std::string program = std::string(VARN_BUILD_DIR) + "/varncfg";
    const std::string errors = (dir / "stderr").string();
    // Opened before `inChild` may drop privileges: the build tree can lie
    // where an unprivileged user may not look (a checkout in root's home).
    const int image = ::open(program.c_str(), O_RDONLY | O_CLOEXEC);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setsid();
      ::ioctl(slave_, TIOCSCTTY, 0);
      ::dup2(slave_, 0);
      ::dup2(slave_, 1);
      const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      ::dup2(err, 2);
      ::close(master_);
      ::close(slave_);
      if (::chdir(dir.c_str()) != 0 || (inChild && !inChild())) ::_exit(126);
      ::clearenv();
      ::setenv("TERM", "xterm-256color", 1);
      ::setenv("LANG", "C.UTF-8", 1);
      ::setenv("PATH", "/usr/bin:/bin", 1);
      ::setenv("HOME", dir.c_str(), 1);
      for (const std::string& entry : environment) ::putenv(const_cast<char*>(entry.c_str()));
      char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
      ::fexecve(image, argv, environ);
      ::_exit(127);
    }
    if (image >= 0) ::close(image);
  }
  ~PtyVarncfg() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    CloseMaster();
    if (slave_ >= 0) ::close(slave_);
  }
  PtyVarncfg(const PtyVarncfg&) = delete;
  PtyVarncfg& operator=(const PtyVarncfg&) = delete;

  // Reads the output (so the program never blocks on a full pty) until
  // `done` holds; false after a generous deadline.
  bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      if (done()) return true;
      Drain(10);
    }
    return done();
  }
  bool WaitFor(const std::string& text) {
    return PumpUntil([&] { return output_.find(text) != std::string::npos; });
  }
  void Send(const std::string& bytes) {
    if (master_ >= 0) (void)!::write(master_, bytes.data(), bytes.size());
  }
  // The terminal goes away, as when an ssh connection drops.
  void CloseMaster() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }
  // The wait status, or -1 when the program did not end.
  int WaitExit() {
    int status = -1;
    PumpUntil([&] {
      if (!reaped_ && ::waitpid(pid_, &status, WNOHANG) == pid_) reaped_ = true;
      return reaped_;
    });
    while (Drain(0)) {
    }
    return reaped_ ? status : -1;
  }
  termios ModesNow() const {
    termios t{};
    ::tcgetattr(slave_, &t);
    return t;
  }
  const termios& ModesBefore() const { return before_; }
  // Bytes typed but not yet read by anyone on the terminal.
  int PendingInput() const {
    int n = -1;
    ::ioctl(slave_, FIONREAD, &n);
    return n;
  }
  const std::string& Output() const { return output_; }
  pid_t pid() const { return pid_; }

 private:
  bool Drain(int waitMs) {
    if (master_ < 0) return false;
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, waitMs) <= 0) return false;
    char buf[4096];
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) return false;
    output_.append(buf, static_cast<std::size_t>(n));
    return true;
  }

  int master_ = -1, slave_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  termios before_{};
  std::string output_;
};

}  // namespace faults
