#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "records/schedule_file.h"
#include "records/bare_name.h"

namespace records {
namespace {

ssize_t SystemWrite(void*, int fd, const void* data, std::size_t size) {
  return write(fd, data, size);
}

int SystemFsync(void*, int fd) { return fsync(fd); }

const ScheduleFileOps systemOps = {nullptr, SystemWrite, SystemFsync};

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links to the file they finally name, which need not exist.
// Returns 0 or an errno.
int ResolveLinks(std::string path, std::string& resolved) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) return errno;
      resolved = path;
      return 0;
    }
    if (!S_ISLNK(st.st_mode)) {
      resolved = path;
      return 0;
    }
    char target[PATH_MAX];
    ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    if (n < 0) return errno;
    target[n] = '\0';
    path = target[0] == '/' ? std::string(target) : DirectoryOf(path) + "/" + target;
  }
  return ELOOP;
}

int WriteAll(const ScheduleFileOps& ops, int fd, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ops.write(ops.context, fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

int FlushAndClose(const ScheduleFileOps& ops, int fd) {
  int error = ops.fsync(ops.context, fd) != 0 ? errno : 0;
  if (close(fd) != 0 && error == 0) error = errno;
  return error;
}

mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Last resort: overwrite the file where it is, then cut it to length.
int RewriteInPlace(const std::string& target, const std::vector<std::uint8_t>& bytes,
                   const ScheduleFileOps& ops) {
  int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  struct stat st;
  int error = fstat(fd, &st) != 0 ? errno : WriteAll(ops, fd, bytes);
  if (error == 0 && S_ISREG(st.st_mode) && ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) {
    error = errno;
  }
  if (error != 0) {
    close(fd);
    return error;
  }
  return FlushAndClose(ops, fd);
}

void SyncDirectory(const std::string& dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);  // the rename is done; a directory that cannot be synced changes nothing
  close(fd);
}

// Gives the temporary file the old file's owner and mode (or the mode of a
// newly created file). False when the owner cannot be kept.
bool TakeOverAttributes(int fd, const struct stat* old) {
  if (old == nullptr) return fchmod(fd, NewFileMode()) == 0;
  if ((old->st_uid != geteuid() || old->st_gid != getegid()) &&
      fchown(fd, old->st_uid, old->st_gid) != 0) {
    return false;
  }
  return fchmod(fd, old->st_mode & 07777) == 0;
}

// A temporary file of a save that was killed stays behind. Each save holds
// a lock on its own temporary file, so one that is unlocked and not brand
// new (a save that has only just made it may not have locked it yet) is
// left over and goes.
constexpr std::time_t StaleAfterSeconds = 60;

void RemoveStaleTemporaries(const std::string& dir, const std::string& prefix,
                            const std::string& own) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return;
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = readdir(d)) {
    const std::string name = entry->d_name;
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string path = dir + "/" + name;
    if (path == own) continue;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime >= StaleAfterSeconds &&
        flock(fd, LOCK_EX | LOCK_NB) == 0)
      unlink(path.c_str());
    close(fd);
  }
  closedir(d);
}

}  // namespace

const ScheduleFileOps& SystemScheduleFileOps() { return systemOps; }

int SaveSchedule(const ScheduleList& list, const std::string& dir, const ScheduleFileOps& ops) {
  // A count out of range is a damaged list: it must neither delete the file
  // nor write slots that hold no entries.
  if (list.count < 0 || list.count > MaxScheduleRecords) return EINVAL;
  std::string target;
  if (int error = ResolveLinks(PathIgnoringCase(dir, ScheduleFileName), target)) return error;

  struct stat old;
  const bool exists = stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return errno;
  if (exists && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return errno;

  const int count = list.count;
  const bool regular = !exists || S_ISREG(old.st_mode);
  if (count == 0) {
    // Only a regular file is deleted, never a device a link points at.
    if (exists && regular && unlink(target.c_str()) != 0) return errno;
    return 0;
  }

  std::vector<std::uint8_t> bytes(1 + ScheduleRecordSize * static_cast<std::size_t>(count));
  bytes[0] = ScheduleRevision;
  std::memcpy(bytes.data() + 1, list.records, bytes.size() - 1);

  // Only a regular file is replaced; a device or the like is written to.
  if (!regular) return RewriteInPlace(target, bytes, ops);

  const std::string targetDir = DirectoryOf(target);
  const std::string tempPrefix = "." + BaseNameOf(target) + ".";
  std::string temp = targetDir + "/" + tempPrefix + "XXXXXX";
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return RewriteInPlace(target, bytes, ops);
  flock(fd, LOCK_EX);  // marks it as in use until it is renamed or removed
  RemoveStaleTemporaries(targetDir, tempPrefix, temp);
  if (!TakeOverAttributes(fd, exists ? &old : nullptr)) {
    close(fd);
    unlink(temp.c_str());
    return RewriteInPlace(target, bytes, ops);
  }

  int error = WriteAll(ops, fd, bytes);
  if (error != 0) {
    close(fd);
  } else {
    error = FlushAndClose(ops, fd);
  }
  if (error == 0 && rename(temp.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temp.c_str());
    return error;
  }
  SyncDirectory(targetDir);
  return 0;
}

}  // namespace records
