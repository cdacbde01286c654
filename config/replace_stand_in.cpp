/*
 * The order of steps carries the guarantee: the data is flushed before the rename, so the name
 * does not come to stand for bytes that never reached the disk, and the directory is flushed after
 * it.
 */
#include "config/replace_stand_in.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "records/file_io.h"

namespace config {

int ReplaceFile(int dirFd, const char* name, const char* tempName, const void* data,
                std::size_t size) {
  struct stat old;
  const bool exists = fstatat(dirFd, name, &old, 0) == 0;
  // A leftover of an earlier run would make O_EXCL fail with EEXIST. Mostly there is none, so the
  // result is not looked at.
  unlinkat(dirFd, tempName, 0);
  const int fd = openat(dirFd, tempName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                        exists ? (old.st_mode & 07777) : 0666);
  if (fd < 0) return errno;
  int error = records::WriteAll(fd, data, size) != 0 ? errno : 0;
  // The umask may have cut bits from the mode given to openat, so the old file's mode is set once
  // more.
  if (error == 0 && exists) fchmod(fd, old.st_mode & 07777);
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && renameat(dirFd, tempName, dirFd, name) != 0) error = errno;
  if (error != 0) {
    unlinkat(dirFd, tempName, 0);
    return error;
  }
  fsync(dirFd);
  return 0;
}

}  // namespace config
