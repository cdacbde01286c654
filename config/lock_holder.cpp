/*
 * Names the process that holds a flock on a file, and paces the wait for a busy lock. LockHolder
 * matches the file's device and inode against /proc/locks; it takes no lock itself, so its answer
 * can be outdated at once. A LockWait fixes its deadline when built, and Pause sleeps briefly
 * until that has passed, then returns false.
 */
#include "config/lock_holder.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace config {
namespace {

constexpr long PauseNanoseconds = 100'000'000;

bool Before(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec;
}

// The name a process runs under, from /proc; "" when it cannot be read.
std::string ProcessName(long pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%ld/comm", pid);
  std::FILE* file = std::fopen(path, "r");
  if (file == nullptr) return "";
  char name[64] = {};
  const bool read = std::fgets(name, sizeof name, file) != nullptr;
  std::fclose(file);
  if (!read) return "";
  name[std::strcspn(name, "\n")] = '\0';
  return name;
}

}  // namespace

std::string LockHolder(int dirFd, const std::string& name) {
  struct stat st;
  if (fstatat(dirFd, name.c_str(), &st, 0) != 0) return "";
  std::FILE* locks = std::fopen("/proc/locks", "r");
  if (locks == nullptr) return "";
  // "1: FLOCK  ADVISORY  WRITE 4711 08:02:1311234 0 EOF"; a waiter's line
  // has "->" after the number.
  char line[256];
  long holder = 0;
  const long self = static_cast<long>(getpid());
  while (holder == 0 && std::fgets(line, sizeof line, locks) != nullptr) {
    char kind[16], mode[16], access[16];
    long pid = 0;
    unsigned major = 0, minor = 0;
    std::uintmax_t inode = 0;
    const char* at = std::strchr(line, ':');
    if (at == nullptr || std::strstr(line, "->") != nullptr) continue;
    // The device numbers are read as hex and the inode as decimal; %15s leaves room for the
    // closing zero in 16 bytes.
    if (std::sscanf(at + 1, "%15s %15s %15s %ld %x:%x:%" SCNuMAX, kind, mode, access, &pid, &major,
                    &minor, &inode) != 7) {
      continue;
    }
    if (std::strcmp(kind, "FLOCK") == 0 && pid > 0 && pid != self && major == ::major(st.st_dev) &&
        minor == ::minor(st.st_dev) && inode == static_cast<std::uintmax_t>(st.st_ino)) {
      holder = pid;
    }
  }
  std::fclose(locks);
  if (holder == 0) return "";
  const std::string program = ProcessName(holder);
  // The process may have ended since the line was read; its number is reported even without a
  // name.
  return (program.empty() ? std::string("a program") : program) + ", process " +
         std::to_string(holder);
}

bool IsLockBusy(int error) { return error == EWOULDBLOCK || error == EAGAIN; }

LockWait::LockWait(int seconds) {
  if (seconds <= 0) return;
  // Changes to the system time do not move a monotonic deadline; if the clock cannot be read,
  // Pause returns false at once.
  waits_ = clock_gettime(CLOCK_MONOTONIC, &deadline_) == 0;
  deadline_.tv_sec += seconds;
}

bool LockWait::Pause() const {
  if (!waits_) return false;
  timespec now;
  // The deadline is checked before the sleep, so the last pause can end about 0.1 s after it.
  if (clock_gettime(CLOCK_MONOTONIC, &now) != 0 || !Before(now, deadline_)) return false;
  timespec pause{0, PauseNanoseconds};
  // nanosleep writes the time left back into `pause`, so after a signal only the rest is slept.
  while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
  return true;
}

}  // namespace config
