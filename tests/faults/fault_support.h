// Scratch directories any user may reach, file bytes and times, and a
// child that drops to the unprivileged user 65534 before it execs.
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"

namespace faults {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

inline constexpr uid_t Nobody = 65534;

class Scratch {
 public:
  Scratch() {
    char pattern[] = "/tmp/varn-faults-XXXXXX";
    path_ = ::mkdtemp(pattern);
    ::chmod(path_.c_str(), 0777);
  }
  ~Scratch() {
    ::chmod(path_.c_str(), 0777);
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

using testing_support::FileBytes;
using testing_support::WriteBytes;

// What a file looks like from outside: bytes, inode, links, mode, owner and
// modification time.
struct FileState {
  Bytes bytes;
  ino_t inode = 0;
  nlink_t links = 0;
  mode_t mode = 0;
  uid_t owner = 0;
  timespec mtime{};
  friend bool operator==(const FileState& a, const FileState& b) {
    return a.bytes == b.bytes && a.inode == b.inode && a.links == b.links && a.mode == b.mode &&
           a.owner == b.owner && a.mtime.tv_sec == b.mtime.tv_sec &&
           a.mtime.tv_nsec == b.mtime.tv_nsec;
  }
};

inline FileState StateOf(const fs::path& path) {
  FileState state;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return state;
  state.bytes = FileBytes(path);
  state.inode = st.st_ino;
  state.links = st.st_nlink;
  state.mode = st.st_mode;
  state.owner = st.st_uid;
  state.mtime = st.st_mtim;
  return state;
}

// Run by a forked child before exec: become user and group 65534, with no
// supplementary groups. False when that is not possible (not root).
inline bool BecomeNobody() {
  return ::setgroups(0, nullptr) == 0 && ::setgid(Nobody) == 0 && ::setuid(Nobody) == 0;
}

}  // namespace faults
