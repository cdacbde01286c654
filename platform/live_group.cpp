#include "platform/live_group.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#ifdef __linux__
#include <sys/syscall.h>
#endif

#include <cstddef>
#include <cstring>

namespace platform {

namespace {

#ifdef __linux__
// What /proc/<pid>/stat tells of one process: its state letter and its
// process group. The name between the parentheses may hold any byte, so
// the fields are read after the last ')'.
struct Stat {
  char state = 0;
  long parent = 0;
  long group = 0;
};

bool ReadStat(const char* path, Stat& out) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[512];
  ssize_t n = 0;
  do {
    n = ::read(fd, text, sizeof text - 1);
  } while (n < 0 && errno == EINTR);
  ::close(fd);
  if (n <= 0) return false;
  const char* close = nullptr;
  for (ssize_t i = 0; i < n; ++i) {
    if (text[i] == ')') close = text + i;
  }
  const char* end = text + n;
  // ") S ppid pgrp ..."
  const char* at = close == nullptr ? end : close + 1;
  while (at < end && *at == ' ') ++at;
  if (at >= end) return false;
  out.state = *at++;
  int field = 0;  // 0: the parent's id, 1: the group
  long value = 0;
  bool inNumber = false;
  for (; at < end; ++at) {
    if (*at >= '0' && *at <= '9') {
      value = value * 10 + (*at - '0');
      inNumber = true;
    } else if (inNumber) {
      if (field == 0) out.parent = value;
      if (field == 1) {
        out.group = value;
        return true;
      }
      ++field;
      value = 0;
      inNumber = false;
    }
  }
  return false;
}

// "/proc/<pid>/stat".
void StatPath(long pid, char (&path)[64]) {
  char digits[24];
  std::size_t n = 0;
  do {
    digits[n++] = static_cast<char>('0' + pid % 10);
    pid /= 10;
  } while (pid > 0 && n < sizeof digits);
  std::size_t at = 0;
  for (const char* c = "/proc/"; *c != '\0'; ++c) path[at++] = *c;
  while (n > 0) path[at++] = digits[--n];
  for (const char* c = "/stat"; *c != '\0'; ++c) path[at++] = *c;
  path[at] = '\0';
}

// The process id a directory entry of /proc names, or 0.
long PidOfName(const char* name) {
  long pid = 0;
  for (const char* c = name; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9' || pid > 100000000) return 0;
    pid = pid * 10 + (*c - '0');
  }
  return pid;
}

bool StatOf(long pid, Stat& stat) {
  char path[64];
  StatPath(pid, path);
  return ReadStat(path, stat);
}

// A member of `group` that keeps it held: one that runs (or is stopped), or
// one that has ended and waits for a parent in this session other than
// this process (a job-control shell, which reaps it and takes the terminal
// back itself).
bool LiveMember(long pid, pid_t group) {
  Stat stat;
  if (!StatOf(pid, stat) || stat.group != group) return false;
  if (stat.state != 'Z' && stat.state != 'X') return true;
  const pid_t parent = static_cast<pid_t>(stat.parent);
  return parent > 0 && parent != ::getpid() && ::getsid(parent) == ::getsid(0);
}

// 1 where a member of `group` lives, 0 where none does, -1 where /proc
// cannot be read.
int ScanProc(pid_t group) {
  // Mostly the leader is the one to tell.
  if (LiveMember(group, group)) return 1;
  const int dir = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return -1;
  alignas(8) char entries[4096];
  int found = 0;
  bool read = false;
  while (found == 0) {
    const long n = ::syscall(SYS_getdents64, dir, entries, sizeof entries);
    if (n <= 0) break;
    read = true;
    // Each entry: d_ino (8 bytes), d_off (8), d_reclen (2), d_type (1), d_name.
    for (long at = 0; at + 19 < n && found == 0;) {
      unsigned short length = 0;
      std::memcpy(&length, entries + at + 16, sizeof length);
      const long pid = PidOfName(entries + at + 19);
      if (pid > 0 && pid != group && LiveMember(pid, group)) found = 1;
      if (length == 0) break;
      at += length;
    }
  }
  ::close(dir);
  return read ? found : -1;
}
#endif

}  // namespace

bool GroupHasLiveProcess(pid_t group) {
  if (group <= 0) return false;
  if (::kill(-group, 0) < 0 && errno == ESRCH) return false;
#ifdef __linux__
  return ScanProc(group) != 0;
#else
  return true;
#endif
}

pid_t ParentOf(pid_t pid) {
#ifdef __linux__
  Stat stat;
  if (pid > 0 && StatOf(pid, stat)) return static_cast<pid_t>(stat.parent);
#else
  (void)pid;
#endif
  return 0;
}

}  // namespace platform
