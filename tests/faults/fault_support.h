// Scratch directories any user may write in, and files as seen from
// outside: bytes, inode, owner, mode and times.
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
#include "tests/support/scratch_dir.h"

namespace faults {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// Any user may write in it: the cases that drop to user 65534 need that.
class Scratch : public testing_support::ScratchDir {
 public:
  Scratch() : ScratchDir(0777) {}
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

// What a program run in `dir` wrote to its standard error (dir/stderr).
inline std::string Errors(const Scratch& dir) {
  const Bytes bytes = FileBytes(dir / "stderr");
  return std::string(bytes.begin(), bytes.end());
}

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

using testing_support::BecomeNobody;

}  // namespace faults
