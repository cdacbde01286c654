#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "records/bare_name.h"
#include "records/file_io.h"
#include "records/regular_file.h"
#include "records/safe_replace.h"
#include "records/schedule_file.h"

namespace records {
namespace {

ssize_t SystemWrite(void*, int fd, const void* data, std::size_t size) {
  return write(fd, data, size);
}

int SystemFsync(void*, int fd) { return fsync(fd); }

const ScheduleFileOps systemOps = {nullptr, SystemWrite, SystemFsync};

int WriteThrough(const ScheduleFileOps& ops, int fd, const std::vector<std::uint8_t>& bytes) {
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

int WriteAndFlush(const ScheduleFileOps& ops, int fd, const std::vector<std::uint8_t>& bytes) {
  if (int error = WriteThrough(ops, fd, bytes)) return error;
  return ops.fsync(ops.context, fd) == 0 ? 0 : errno;
}

// Last resort: overwrite the file where it is, then cut it to length.
int RewriteInPlace(const ReplaceTarget& target, const std::vector<std::uint8_t>& bytes,
                   const ScheduleFileOps& ops) {
  FileDescriptor file(openat(target.dir.get(), target.name.c_str(),
                             O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
  if (!file.IsOpen()) return errno;
  struct stat st;
  if (fstat(file.get(), &st) != 0) return errno;
  // It may have been swapped for something else since it was looked at.
  if (!S_ISREG(st.st_mode)) return NotRegularFile;
  if (int error = WriteAndFlush(ops, file.get(), bytes)) return error;
  if (ftruncate(file.get(), static_cast<off_t>(bytes.size())) != 0) return errno;
  if (fsync(file.get()) != 0) return errno;
  return file.Close();
}

// Temporary files are named ".<name>.XXXXXX", six letters or digits.
constexpr std::size_t TempSuffixLength = 6;

std::string TemporaryName(const std::string& prefix) {
  static constexpr char letters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char random[TempSuffixLength];
  if (getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
    // No entropy yet: the clock and the process are different enough, and
    // a name that is taken is only tried again.
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    unsigned long mix = static_cast<unsigned long>(now.tv_nsec) ^
                        (static_cast<unsigned long>(getpid()) << 20) ^
                        static_cast<unsigned long>(now.tv_sec);
    for (unsigned char& byte : random) {
      byte = static_cast<unsigned char>(mix);
      mix = mix * 6364136223846793005UL + 1442695040888963407UL;
      byte ^= static_cast<unsigned char>(mix >> 33);
    }
  }
  std::string name = prefix;
  for (unsigned char byte : random) name += letters[byte % (sizeof letters - 1)];
  return name;
}

// Enough tries that only a directory full of such names fails them all.
constexpr int TemporaryNameTries = 8;

// A temporary file of a save that was killed stays behind. Each save holds
// a lock on its own temporary file, so one that is unlocked and not brand
// new (a save that has only just made it may not have locked it yet) is
// left over and goes.
constexpr std::time_t StaleAfterSeconds = 60;

void RemoveStaleTemporaries(int dir, const std::string& prefix, const std::string& own) {
  const int listFd = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return;
  DIR* d = fdopendir(listFd);
  if (d == nullptr) {
    close(listFd);
    return;
  }
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = readdir(d)) {
    const std::string name = entry->d_name;
    if (name.size() != prefix.size() + TempSuffixLength ||
        name.compare(0, prefix.size(), prefix) != 0 || name == own) {
      continue;
    }
    FileDescriptor file(openat(dir, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!file.IsOpen()) continue;
    struct stat st;
    if (fstat(file.get(), &st) == 0 && S_ISREG(st.st_mode) &&
        now - st.st_mtime >= StaleAfterSeconds && flock(file.get(), LOCK_EX | LOCK_NB) == 0) {
      unlinkat(dir, name.c_str(), 0);
    }
  }
  closedir(d);
}

}  // namespace

const ScheduleFileOps& SystemScheduleFileOps() { return systemOps; }

int SaveSchedule(const ScheduleList& list, int dirFd, const ScheduleFileOps& ops) {
  // A count out of range is a damaged list: it must neither delete the file
  // nor write slots that hold no entries.
  if (list.count < 0 || list.count > MaxScheduleRecords) return EINVAL;
  ReplaceTarget target;
  if (int error = FindReplaceTarget(dirFd, FindNameIgnoringCaseAt(dirFd, ScheduleFileName), target))
    return error;
  const int dir = target.dir.get();
  if (target.exists) {
    // Something else at the name (a FIFO, a device) is not ours to write.
    if (!S_ISREG(target.st.st_mode)) return NotRegularFile;
    if (faccessat(dir, target.name.c_str(), W_OK, AT_EACCESS) != 0) return errno;
  }

  const int count = list.count;
  if (count == 0) {
    if (target.exists && unlinkat(dir, target.name.c_str(), 0) != 0) return errno;
    return 0;
  }

  std::vector<std::uint8_t> bytes(1 + ScheduleRecordSize * static_cast<std::size_t>(count));
  bytes[0] = ScheduleRevision;
  std::memcpy(bytes.data() + 1, list.records, bytes.size() - 1);

  const std::string prefix = "." + target.name + ".";
  ReplaceResult result{};
  for (int tries = 0; tries < TemporaryNameTries; ++tries) {
    const std::string temp = TemporaryName(prefix);
    result = SafeReplace(dir, target.name, temp, [&](int fd) {
      flock(fd, LOCK_EX);  // marks it as in use until it is renamed or removed
      RemoveStaleTemporaries(dir, prefix, temp);
      return WriteAndFlush(ops, fd, bytes);
    });
    if (result.step != ReplaceStep::Temporary || result.error != EEXIST) break;
  }
  // A directory we may not write in, or a file another user owns that we
  // may write: the file itself is all we can change.
  if (result.step == ReplaceStep::Temporary || result.step == ReplaceStep::Owner) {
    return RewriteInPlace(target, bytes, ops);
  }
  return result.error;
}

int SaveSchedule(const ScheduleList& list, const std::string& dir, const ScheduleFileOps& ops) {
  FileDescriptor dirFd(open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dirFd.IsOpen()) return errno;
  return SaveSchedule(list, dirFd.get(), ops);
}

}  // namespace records
