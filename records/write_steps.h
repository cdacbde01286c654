// The system calls that change VARN.CFG and SCHEDULE.DAT on the disk, as one
// set: every write, flush, rename, removal and cut of either file, and of
// their temporary files, goes through a WriteSteps, so that a test can make
// any one step fail. The programs use SystemWriteSteps().
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace records {

// Each step returns 0, or the errno of its failure.
struct WriteSteps {
  void* context;
  // Writes all `size` bytes at `offset` (after short writes and EINTR).
  int (*write)(void* context, int fd, const void* data, std::size_t size, off_t offset);
  // fsync of a file.
  int (*syncFile)(void* context, int fd);
  // renameat of `from` over `to`, both in the directory `dirFd`.
  int (*rename)(void* context, int dirFd, const char* from, const char* to);
  // fsync of the directory `dirFd`.
  int (*syncDirectory)(void* context, int dirFd);
  // unlinkat of `name` in `dirFd`.
  int (*remove)(void* context, int dirFd, const char* name);
  // ftruncate to `length`.
  int (*truncate)(void* context, int fd, off_t length);
};

// The real system calls.
const WriteSteps& SystemWriteSteps();

// A file being written from its start through `steps`: what the callers of
// SafeReplace are handed.
class FileWriter {
 public:
  FileWriter(int fd, const WriteSteps& steps) : fd_(fd), steps_(steps) {}

  // Writes `data` behind what was written so far. 0, or the errno.
  int Append(const void* data, std::size_t size);
  // The descriptor, for what is not a write (the write-back of a large file).
  int fd() const { return fd_; }
  // The bytes written so far.
  off_t written() const { return written_; }

 private:
  int fd_;
  const WriteSteps& steps_;
  off_t written_ = 0;
};

}  // namespace records
