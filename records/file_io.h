// Whole reads and writes that carry on after short transfers and EINTR, and
// the one owned descriptor type of the records layer.
#pragma once

#include <cstddef>

namespace records {

// Reads until `size` bytes or the end of the file and sets `got` to the
// bytes read (also those before a failure). 0, or the errno.
int ReadFull(int fd, void* data, std::size_t size, std::size_t& got);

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
