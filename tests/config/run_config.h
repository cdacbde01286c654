// Runs the built varn-config in a directory and collects its exit status,
// standard output and standard error.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace testing_support {

struct ConfigRun {
  int status = -1;  // exit status, -1 when it did not exit
  std::string out;
  std::string err;
};

struct ConfigOptions {
  std::string input;         // standard input
  rlim_t fileSizeLimit = 0;  // > 0: writing past this many bytes fails (EFBIG)
  std::vector<std::pair<std::string, std::string>> environment;
};

inline ConfigOptions WithInput(std::string text) {
  ConfigOptions options;
  options.input = std::move(text);
  return options;
}

// How varn-config names this test program when it holds the lock:
// " (held by NAME, process PID)".
inline std::string HeldByThisTest() {
  const Bytes comm = FileBytes("/proc/self/comm");
  std::string name(comm.begin(), comm.end());
  if (!name.empty() && name.back() == '\n') name.pop_back();
  return " (held by " + name + ", process " + std::to_string(getpid()) + ")";
}

inline std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Runs `varn-config ARGS...` with the working directory `cwd`.
inline ConfigRun RunConfig(const std::string& cwd, const std::vector<std::string>& args,
                           const ConfigOptions& options = {}) {
  ScratchDir capture;
  capture.Put("in", Bytes(options.input.begin(), options.input.end()));
  const std::string inPath = capture / "in", outPath = capture / "out", errPath = capture / "err";
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open(inPath.c_str(), O_RDONLY);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) {
      _exit(120);
    }
    if (chdir(cwd.c_str()) != 0) _exit(121);
    for (const auto& [name, value] : options.environment) setenv(name.c_str(), value.c_str(), 1);
    if (options.fileSizeLimit > 0) {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit = {options.fileSizeLimit, options.fileSizeLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::vector<char*> argv{const_cast<char*>("varn-config")};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(VARN_BUILD_DIR "/varn-config", argv.data());
    _exit(122);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ConfigRun run;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = Text(capture.Get("out"));
  run.err = Text(capture.Get("err"));
  return run;
}

inline ConfigRun RunConfig(const ScratchDir& dir, const std::vector<std::string>& args,
                           const ConfigOptions& options = {}) {
  return RunConfig(dir.path().string(), args, options);
}

// A usable VARN.CFG: the record a new file holds on a colour screen.
inline Bytes NewConfig() {
  Bytes cfg(512, 0);
  cfg[0] = 4;
  cfg[369] = 0x01;
  const unsigned char palette[22] = {0xB1, 0x07, 0x71, 0x71, 0x01, 0x07, 0x0E, 0x70,
                                     0x70, 0x1B, 0x8A, 0x17, 0x20, 0x0B, 0x1E, 0x03,
                                     0x07, 0x08, 0x0E, 0x03, 0x71, 0x21};
  std::copy(palette, palette + 22, cfg.begin() + 372);
  return cfg;
}

// A revision-1 schedule record as VARNCFG's new entry holds it, named `name`.
inline Bytes NewEntry(const std::string& name) {
  Bytes r(115, 0);
  std::copy(name.begin(), name.end(), r.begin());
  r[16] = 0xFF, r[17] = 0xFF, r[18] = 0xFF, r[19] = 0x07;  // every group
  r[20] = 0x01, r[21] = 0x90;                              // Current day, footer, split
  r[22] = 0x80;                                            // daily
  r[24] = 1, r[25] = 1;
  r[33] = 1, r[34] = 1;  // never run
  return r;
}

// Writes a record's text field: `text` and the NUL that ends it.
inline void PutText(Bytes& bytes, std::size_t at, const std::string& text) {
  std::copy(text.begin(), text.end(), bytes.begin() + static_cast<long>(at));
  bytes[at + text.size()] = 0;
}

inline Bytes Schedule(const std::vector<Bytes>& entries) {
  Bytes file{1};
  for (const Bytes& e : entries) file.insert(file.end(), e.begin(), e.end());
  return file;
}

}  // namespace testing_support
