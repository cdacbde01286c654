#include "records/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace records {

int ReadFull(int fd, void* data, std::size_t size, std::size_t& got) {
  got = 0;
  while (got < size) {
    const ssize_t n = read(fd, static_cast<char*>(data) + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return 0;
}

int WriteAll(int fd, const void* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, static_cast<const char*>(data) + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

const char* ErrorText(int error) {
  return error == NotRegularFile ? "not a regular file" : std::strerror(error);
}

int FileDescriptor::Close() {
  if (fd_ < 0) return 0;
  const int result = close(fd_);
  fd_ = -1;
  return result == 0 ? 0 : errno;
}

int OpenRegularFile(int dirFd, const std::string& name, FileDescriptor& file, int flags) {
  // Without O_NONBLOCK the open of a FIFO waits for a writer, for ever.
  FileDescriptor opened(openat(dirFd, name.c_str(), flags | O_NONBLOCK | O_CLOEXEC));
  if (!opened.IsOpen()) return errno;
  struct stat st;
  if (fstat(opened.get(), &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return NotRegularFile;
  // Reads and writes of a regular file block as usual again.
  const int status = fcntl(opened.get(), F_GETFL);
  if (status < 0 || fcntl(opened.get(), F_SETFL, status & ~O_NONBLOCK) != 0) return errno;
  file = std::move(opened);
  return 0;
}

}  // namespace records
