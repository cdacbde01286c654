// A fresh directory per test, with small helpers to put and read files and
// to run code as an unprivileged user.
#pragma once

#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testing_support {

using Bytes = std::vector<unsigned char>;

inline constexpr uid_t NobodyId = 65534;

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = std::filesystem::temp_directory_path() / "varn-test-XXXXXX";
    path_ = mkdtemp(pattern.data());
    chmod(path_.c_str(), 0755);  // so that an unprivileged child may enter it
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  void Put(const std::string& name, const Bytes& bytes) const {
    std::ofstream out(*this / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  Bytes Get(const std::string& name) const {
    std::ifstream in(*this / name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  bool Has(const std::string& name) const {
    struct stat st;
    return lstat((*this / name).c_str(), &st) == 0;
  }
  // The names in the directory, sorted.
  std::vector<std::string> Names() const { return Names(path_); }
  static std::vector<std::string> Names(const std::string& path) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
      names.push_back(entry.path().filename());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string path_;
};

inline bool CanDropPrivileges() { return geteuid() == 0; }

// Makes a character device at `path` that reads as empty, of the test's
// own, so that a program that wrongly replaced it replaces nothing of the
// system's. Without the right to make devices, a link to /dev/null, which
// such a user cannot replace either. 0, or -1.
inline int MakeNullDevice(const std::string& path) {
  if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) return 0;
  return symlink("/dev/null", path.c_str());
}

// Runs `body` in a child process as uid/gid 65534 and returns what it
// returned (0 to 254), or 255 when the child could not drop privileges.
template <class Body>
int RunAsNobody(Body body) {
  pid_t pid = fork();
  if (pid == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(NobodyId) != 0 || setuid(NobodyId) != 0) _exit(255);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

}  // namespace testing_support
