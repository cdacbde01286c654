// Whole reads and writes that carry on after short transfers and EINTR, the
// one owned descriptor type of the records layer, and opening a file that
// must be a regular one.
#pragma once

#include <cstddef>
#include <string>

namespace records {

// Reads until `size` bytes or the end of the file and sets `got` to the
// bytes read (also those before a failure). 0, or the errno.
int ReadFull(int fd, void* data, std::size_t size, std::size_t& got);

// Writes all of `data`. 0, or the errno (EIO when the system writes nothing).
int WriteAll(int fd, const void* data, std::size_t size);

// The error code of a name that stands for something other than a regular
// file or a directory (a FIFO, a device, a socket). It lies above every
// errno the system can give, so it never means anything else.
inline constexpr int NotRegularFile = 4096;

// The text for a code of this layer: "not a regular file" for
// NotRegularFile, else the system's text for the errno.
const char* ErrorText(int error);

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

// Opens `name` in the directory `dirFd` (AT_FDCWD: the current one) for
// reading, without blocking on a FIFO or a device, and makes sure it is a
// regular file. 0, or ENOENT and the other errnos of openat, EISDIR for a
// directory, NotRegularFile for anything else; `file` stays closed then.
// `flags` are added to O_RDONLY (O_RDWR for a file opened for writing too).
int OpenRegularFile(int dirFd, const std::string& name, FileDescriptor& file, int flags = 0);

}  // namespace records
