/*
 * Wraps the system's read, write and close calls for the records layer. The transfers hand
 * TransferAll a small lambda that makes one call at the position reached so far, and differ in
 * what a call moving nothing means.
 */
#include "records/file_io.h"

#include <unistd.h>

namespace records {

int ReadFull(int fd, void* data, std::size_t size, std::size_t& got) {
  auto* bytes = static_cast<char*>(data);
  return TransferAll(size, got, 0, [&](std::size_t done, std::size_t left) {
    return read(fd, bytes + done, left);
  });
}

int ReadFullAt(int fd, void* data, std::size_t size, off_t offset, std::size_t& got) {
  auto* bytes = static_cast<char*>(data);
  return TransferAll(size, got, 0, [&](std::size_t done, std::size_t left) {
    return pread(fd, bytes + done, left, offset + static_cast<off_t>(done));
  });
}

int ReadRestAt(int fd, off_t offset, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  std::uint8_t buffer[65536];
  for (;;) {
    std::size_t got = 0;
    if (int error = ReadFullAt(fd, buffer, sizeof buffer, offset, got)) return error;
    bytes.insert(bytes.end(), buffer, buffer + got);
    // A short count means the end of the file. 70000 bytes take rounds of 65536 and 4464; exactly
    // 65536 take a second round that gets 0.
    if (got < sizeof buffer) return 0;
    offset += static_cast<off_t>(got);
  }
}

int WriteAll(int fd, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  std::size_t done = 0;
  return TransferAll(size, done, EIO,
                     [&](std::size_t at, std::size_t left) { return write(fd, bytes + at, left); });
}

int FileDescriptor::Close() {
  if (fd_ < 0) return 0;
  const int result = close(fd_);
  // Cleared even after a failed close, so that a later Close or the destructor cannot close a
  // number since reused for another file.
  fd_ = -1;
  return result == 0 ? 0 : errno;
}

}  // namespace records
