/*
 * Carries out the write steps with system calls, each handing back 0 or the errno, and lets
 * FileWriter append through whichever set it was given while it tracks its own offset.
 */
#include "records/write_steps.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "records/file_io.h"

namespace records {
namespace {

int SystemWrite(void*, int fd, const void* data, std::size_t size, off_t offset) {
  const auto* bytes = static_cast<const char*>(data);
  std::size_t done = 0;
  return TransferAll(size, done, EIO, [&](std::size_t at, std::size_t left) {
    return pwrite(fd, bytes + at, left, offset + static_cast<off_t>(at));
  });
}

int SystemSyncFile(void*, int fd) { return fsync(fd) == 0 ? 0 : errno; }

int SystemRename(void*, int dirFd, const char* from, const char* to) {
  return renameat(dirFd, from, dirFd, to) == 0 ? 0 : errno;
}

int SystemSyncDirectory(void*, int dirFd) { return fsync(dirFd) == 0 ? 0 : errno; }

int SystemRemove(void*, int dirFd, const char* name) {
  return unlinkat(dirFd, name, 0) == 0 ? 0 : errno;
}

int SystemTruncate(void*, int fd, off_t length) { return ftruncate(fd, length) == 0 ? 0 : errno; }

// The values match the fields of WriteSteps by position. The two sync functions have the same
// signature, so swapping them would still compile.
const WriteSteps systemSteps = {nullptr,       SystemWrite,         SystemSyncFile,
                                SystemRename,  SystemSyncDirectory, SystemRemove,
                                SystemTruncate};

}  // namespace

const WriteSteps& SystemWriteSteps() { return systemSteps; }

int FileWriter::Append(const void* data, std::size_t size) {
  // A failed step leaves written_ as it was, so it counts completed appends only. Appending 1 byte
  // and then 20 writes at offsets 0 and 1 and ends with 21.
  if (int error = steps_.write(steps_.context, fd_, data, size, written_)) return error;
  written_ += static_cast<off_t>(size);
  return 0;
}

}  // namespace records
