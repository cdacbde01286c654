#include "records/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace records {

std::string ErrorText(int error) {
  if (error == NotRegularFile) return "not a regular file";
  return std::strerror(error);
}

int OpenRegularAt(int dirfd, const std::string& name, int flags, int mode) {
  const int fd = ::openat(dirfd, name.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  struct stat st {};
  int error = 0;
  if (::fstat(fd, &st) != 0)
    error = errno;
  else if (!S_ISREG(st.st_mode))
    error = NotRegularFile;
  if (error != 0) {
    ::close(fd);
    errno = error;
    return -1;
  }
  const int status = ::fcntl(fd, F_GETFL);
  if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  return fd;
}

}  // namespace records
