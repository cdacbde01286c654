// Runs the built UPDATE program in a directory and collects what it printed.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "tests/support/failing_sync.h"
#include "tests/support/scratch_dir.h"

namespace testing_support {

struct UpdateOutput {
  int status = -1;  // exit status, -1 when it did not exit
  std::string out;
  std::string err;
};

inline const char* UpdateProgram() { return VARN_BUILD_DIR "/update"; }

// A run that hangs (on a FIFO, say) is ended by this alarm, which the
// program inherits, and then did not exit: the test fails, never waits.
inline constexpr unsigned UpdateTimeLimitSeconds = 30;

inline std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return text;  // a pseudo-terminal ends with EIO
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

inline int ExitStatus(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The environment UPDATE runs in: a UTF-8 locale and colours unless a test
// says otherwise.
struct UpdateEnvironment {
  const char* locale = "C.UTF-8";
  const char* noColour = nullptr;  // NO_COLOR's value, unset when null
  // "file" or "directory": every fsync of one fails (failing_sync.h).
  const char* failingSync = nullptr;
};

inline void SetEnvironment(const UpdateEnvironment& env) {
  setenv("LC_ALL", env.locale, 1);
  if (env.noColour != nullptr) {
    setenv("NO_COLOR", env.noColour, 1);
  } else {
    unsetenv("NO_COLOR");
  }
  if (env.failingSync != nullptr) {
    for (const auto& [name, value] : FailingSyncEnvironment(env.failingSync))
      setenv(name.c_str(), value.c_str(), 1);
  }
}

// Output to files, not a terminal. `fileSizeLimit` > 0 makes writing beyond
// that many bytes fail with EFBIG.
// `asNobody` runs it as uid/gid 65534.
inline UpdateOutput RunUpdate(const ScratchDir& dir, rlim_t fileSizeLimit = 0,
                              bool asNobody = false, const UpdateEnvironment& env = {}) {
  ScratchDir capture;
  const std::string outPath = capture / "out", errPath = capture / "err";
  // Opened before privileges are dropped: the build tree can lie where an
  // unprivileged user may not look (a checkout in root's home).
  const int image = open(UpdateProgram(), O_RDONLY | O_CLOEXEC);
  pid_t pid = fork();
  if (pid == 0) {
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(120);
    if (chdir(dir.path().c_str()) != 0) _exit(121);
    SetEnvironment(env);
    if (fileSizeLimit > 0) {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit = {fileSizeLimit, fileSizeLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (asNobody && !BecomeNobody()) _exit(123);
    char* const argv[] = {const_cast<char*>("update"), nullptr};
    alarm(UpdateTimeLimitSeconds);
    fexecve(image, argv, environ);
    _exit(122);
  }
  if (image >= 0) close(image);
  UpdateOutput result;
  result.status = ExitStatus(pid);
  Bytes out = capture.Get("out");
  result.out.assign(out.begin(), out.end());
  Bytes err = capture.Get("err");
  result.err.assign(err.begin(), err.end());
  return result;
}

}  // namespace testing_support
