// The directory a run works in, held open from start to end: VARN.CFG,
// SCHEDULE.DAT and their temporary files are reached through it, so the
// run keeps using the same directory when it is renamed or removed from
// outside, and never drifts into another one of a similar name.
#pragma once

#include <string>
#include <string_view>

#include "records/file_io.h"

namespace records {

class ProgramDirectory {
 public:
  // Opens `path` ("" or "." for the working directory) and remembers the
  // absolute name it had.
  explicit ProgramDirectory(const std::string& path = ".");
  ProgramDirectory(const ProgramDirectory&) = delete;
  ProgramDirectory& operator=(const ProgramDirectory&) = delete;

  // 0 while the directory is held, else the errno of its opening: then no
  // other directory stands in for it, and every use of fd() fails (EBADF).
  int error() const { return error_; }
  // The descriptor for openat and friends; -1 when it could not be opened.
  int fd() const { return fd_.get(); }

  // The entry that equals `upperName` ignoring ASCII case: that spelling
  // itself when it exists, else the first other spelling in byte order,
  // else `upperName` (a file that is still to be made).
  std::string NameOf(std::string_view upperName) const;

  // True while the directory still stands at the name it had at start.
  bool InPlace() const;

  // The absolute name at start.
  const std::string& name() const { return name_; }

 private:
  FileDescriptor fd_;
  int error_ = 0;
  std::string name_;
};

}  // namespace records
