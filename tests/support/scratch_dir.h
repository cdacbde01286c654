// The one scratch directory of the tests: fresh per object, removed with
// everything in it when the object goes. Small helpers put and read files
// and run code as the unprivileged user 65534.
#pragma once

#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"

namespace testing_support {

inline constexpr uid_t NobodyId = 65534;

class ScratchDir {
 public:
  // `mode` 0777 lets an unprivileged child write in it too; the default
  // lets it enter and read.
  explicit ScratchDir(mode_t mode = 0755) {
    std::string pattern = (std::filesystem::temp_directory_path() / "varn-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    // Its real path, so that it compares equal to what getcwd gives in it.
    path_ = std::filesystem::canonical(pattern);
    ::chmod(path_.c_str(), mode);
  }
  ~ScratchDir() {
    // A test may have taken away the right to empty it.
    ::chmod(path_.c_str(), 0700);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  void Put(const std::string& name, const Bytes& bytes) const { WriteBytes(*this / name, bytes); }
  Bytes Get(const std::string& name) const { return FileBytes(*this / name); }
  bool Has(const std::string& name) const {
    struct stat st;
    return ::lstat((*this / name).c_str(), &st) == 0;
  }
  // The names in the directory, sorted.
  std::vector<std::string> Names() const { return Names(path_); }
  static std::vector<std::string> Names(const std::filesystem::path& path) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
      names.push_back(entry.path().filename());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path path_;
};

inline bool CanDropPrivileges() { return ::geteuid() == 0; }

// Makes a character device at `path` that reads as empty, of the test's
// own, so that a program that wrongly replaced it replaces nothing of the
// system's. Without the right to make devices, a link to /dev/null, which
// such a user cannot replace either. 0, or -1.
inline int MakeNullDevice(const std::string& path) {
  if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) return 0;
  return ::symlink("/dev/null", path.c_str());
}

// Run by a forked child: become user and group 65534, with no
// supplementary groups. False when that is not possible (not root).
inline bool BecomeNobody() {
  return ::setgroups(0, nullptr) == 0 && ::setgid(NobodyId) == 0 && ::setuid(NobodyId) == 0;
}

// Runs `body` in a child process as uid/gid 65534 and returns what it
// returned (0 to 254), or 255 when the child could not drop privileges.
template <class Body>
int RunAsNobody(Body body) {
  pid_t pid = ::fork();
  if (pid == 0) {
    if (!BecomeNobody()) ::_exit(255);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

}  // namespace testing_support
