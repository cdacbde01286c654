/*
 * Both open functions work on a local descriptor and move it to the caller's only on success, so a
 * failure leaves the caller's as it was.
 */
#include "records/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace records {

std::string ErrorText(int error) {
  if (error == NotRegularFile) return "not a regular file";
  return std::strerror(error);
}

int OpenRegularAt(int dirfd, const std::string& name, int flags, FileDescriptor& file, int mode) {
  FileDescriptor fd(::openat(dirfd, name.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode));
  if (!fd.IsOpen()) return errno;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return errno;
  // Checked on the open descriptor, so the answer is about the very file that will be read.
  if (!S_ISREG(st.st_mode)) return NotRegularFile;
  const int status = ::fcntl(fd.get(), F_GETFL);
  // Clears just this flag; others, such as O_APPEND, stay.
  if (status >= 0) ::fcntl(fd.get(), F_SETFL, status & ~O_NONBLOCK);
  file = std::move(fd);
  return 0;
}

int OpenDirectoryAt(int dirfd, const std::string& path, FileDescriptor& dir) {
  FileDescriptor fd(::openat(dirfd, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A directory with search but no read permission ends up here.
  if (!fd.IsOpen() && errno == EACCES)
    fd.Reset(::openat(dirfd, path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!fd.IsOpen()) return errno;
  dir = std::move(fd);
  return 0;
}

}  // namespace records
