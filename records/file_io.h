// Whole reads and writes that carry on after short transfers and EINTR, and
// the one owned descriptor type of the records layer.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace records {

// The one loop every transfer of the programs goes through. `call(done,
// left)` makes one system call for the `left` bytes behind the first
// `done` and returns what it returns: the bytes it moved, 0, or -1 with
// errno set. The loop calls again after a short transfer and after EINTR,
// until `size` bytes have moved; `done` tells how many did (also those
// before a failure). A call that moves nothing ends the loop with
// `onNothing`: 0 where that is the end of a file being read, EIO where a
// write that takes nothing would never end. 0, or the errno.
//
// It keeps no state, allocates nothing and touches only errno, so a signal
// handler may use it with an async-signal-safe `call`. A caller that waits
// on a non-blocking descriptor handles EAGAIN inside its `call` (poll,
// then write again) and returns that write's result.
template <class Call>
int TransferAll(std::size_t size, std::size_t& done, int onNothing, Call&& call) {
  done = 0;
  while (done < size) {
    const ssize_t n = call(done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return onNothing;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// Reads until `size` bytes or the end of the file and sets `got` to the
// bytes read (also those before a failure). 0, or the errno.
int ReadFull(int fd, void* data, std::size_t size, std::size_t& got);
// The same from `offset` on, leaving the file position alone.
int ReadFullAt(int fd, void* data, std::size_t size, off_t offset, std::size_t& got);
// Everything from `offset` to the end of the file. 0, or the errno.
int ReadRestAt(int fd, off_t offset, std::vector<std::uint8_t>& bytes);

// Writes all of `data`. 0, or the errno (EIO when the system writes nothing).
int WriteAll(int fd, const void* data, std::size_t size);

// Owns one open descriptor and closes it when it goes.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { Close(); }
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.Release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  // Gives the descriptor up without closing it.
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void Reset(int fd = -1) {
    Close();
    fd_ = fd;
  }
  // 0, or the errno of the close. The descriptor is gone either way.
  int Close();

 private:
  int fd_ = -1;
};

}  // namespace records
