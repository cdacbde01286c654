/*
 * Arming fills one static slot and sets its flag last; removal clears the flag first, then unlinks
 * only what the stored descriptor still proves to be the same empty file.
 */
#include "records/new_file_guard.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace records {
namespace {

// Written only with `armed` clear, so a signal never sees half a slot.
struct Slot {
  volatile sig_atomic_t armed = 0;
  int dirfd = -1;
  int fd = -1;
  char name[256] = {};
};
Slot slot;

}  // namespace

void ArmNewFileGuard(int dirfd, int fd, const char* name) {
  slot.armed = 0;
  // Only the numbers are kept, so both descriptors must stay open while the slot is armed.
  slot.dirfd = dirfd;
  slot.fd = fd;
  std::strncpy(slot.name, name, sizeof slot.name - 1);
  slot.name[sizeof slot.name - 1] = '\0';
  slot.armed = 1;
}

void DisarmNewFileGuard() { slot.armed = 0; }

void RemoveUnsavedNewFile() {
  if (!slot.armed) return;
  // Cleared before the work, so a signal arriving during the removal returns at once.
  slot.armed = 0;
  struct stat held {
  }, named{};
  if (::fstat(slot.fd, &held) != 0 || held.st_size != 0) return;
  if (::fstatat(slot.dirfd, slot.name, &named, AT_SYMLINK_NOFOLLOW) != 0) return;
  // Another file may have taken the name since; device and inode tell the two apart.
  if (held.st_dev != named.st_dev || held.st_ino != named.st_ino) return;
  ::unlinkat(slot.dirfd, slot.name, 0);
}

}  // namespace records
