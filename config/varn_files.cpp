#include "config/varn_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "config/lock_holder.h"
#include "records/bare_name.h"
#include "records/config_record.h"
#include "records/regular_file.h"
#include "records/safe_replace.h"

namespace config {
namespace {

// Reads from offset 0 to the end. 0, or the errno.
int ReadWhole(int fd, Bytes& bytes) {
  bytes.clear();
  std::uint8_t buffer[65536];
  for (off_t at = 0;;) {
    const ssize_t n = pread(fd, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    bytes.insert(bytes.end(), buffer, buffer + n);
    at += n;
  }
}

// Writes all of `data` at `offset`; `reached` tells how far it got. 0, or the errno.
int WriteAt(int fd, const std::uint8_t* data, std::size_t size, off_t offset,
            std::size_t& reached) {
  reached = 0;
  while (reached < size) {
    const ssize_t n =
        pwrite(fd, data + reached, size - reached, offset + static_cast<off_t>(reached));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    reached += static_cast<std::size_t>(n);
  }
  return 0;
}

// A FIFO or a device is not a file of records: opening it must not block,
// and it is refused. The descriptor, or -errno (-NotRegularFile).
int OpenRegular(int dirFd, const std::string& name, int flags) {
  const int fd = records::OpenRegularAt(dirFd, name, O_RDONLY | flags);
  return fd >= 0 ? fd : -errno;
}

// The temporary file SCHEDULE.DAT is written to before it replaces the old one.
std::string TemporaryName(const std::string& name) { return "." + name + ".varn-config"; }

}  // namespace

VarnFiles::VarnFiles(std::string directory) : directory_(std::move(directory)) {}

VarnFiles::~VarnFiles() {
  if (configFd_ >= 0) close(configFd_);
  if (dirFd_ >= 0) close(dirFd_);
}

int VarnFiles::Fail(std::string name, int error) {
  failedName_ = std::move(name);
  return error;
}

int VarnFiles::Lock(LockMode mode, bool create, int waitSeconds) {
  dirFd_ = open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd_ < 0) return Fail(directory_, errno);
  configName_ = records::FindNameIgnoringCaseAt(dirFd_, records::ConfigFileName);
  scheduleName_ = records::FindNameIgnoringCaseAt(dirFd_, records::ScheduleFileName);
  const int flags = mode == LockMode::Shared ? O_RDONLY : O_RDWR;
  configFd_ = OpenRegular(dirFd_, configName_, flags);
  if (configFd_ == -ENOENT && create) {
    // Never truncates a file that another program made meanwhile.
    configFd_ = openat(dirFd_, configName_.c_str(), flags | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (configFd_ < 0) configFd_ = -errno;
    created_ = configFd_ >= 0;
  }
  if (configFd_ < 0) return Fail(records::ConfigFileName, -configFd_);
  const LockWait wait(waitSeconds);
  while (flock(configFd_, (mode == LockMode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const int error = errno;
    if ((error == EWOULDBLOCK || error == EAGAIN) && wait.Pause()) continue;
    if (created_) unlinkat(dirFd_, configName_.c_str(), 0);
    created_ = false;
    return Fail(records::ConfigFileName, error);
  }
  return 0;
}

std::string VarnFiles::lockHolder() const { return LockHolder(configFd_); }

int VarnFiles::EnterDirectory() {
  if (fchdir(dirFd_) != 0) return Fail(directory_, errno);
  return 0;
}

int VarnFiles::ReadConfig(Bytes& bytes) {
  if (int error = ReadWhole(configFd_, bytes)) return Fail(records::ConfigFileName, error);
  return 0;
}

int VarnFiles::ReadSchedule(std::optional<Bytes>& bytes) {
  bytes.reset();
  const int fd = OpenRegular(dirFd_, scheduleName_, O_RDONLY);
  if (fd == -ENOENT) return 0;
  if (fd < 0) return Fail(records::ScheduleFileName, -fd);
  Bytes read;
  const int error = ReadWhole(fd, read);
  close(fd);
  if (error != 0) return Fail(records::ScheduleFileName, error);
  bytes = std::move(read);
  return 0;
}

int VarnFiles::PutSchedule(const std::optional<Bytes>& bytes) {
  if (!bytes) {
    struct stat st;
    if (fstatat(dirFd_, scheduleName_.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      return errno == ENOENT ? 0 : errno;
    }
    if (unlinkat(dirFd_, scheduleName_.c_str(), 0) != 0) return errno;
    fsync(dirFd_);
    return 0;
  }
  // Only this program writes its temporary, under the exclusive lock: one
  // left by a run that was killed goes first, from the directory of the
  // file the name stands for, where the replacement makes it.
  const std::string temporary = TemporaryName(scheduleName_);
  records::ReplaceTarget target;
  if (records::FindReplaceTarget(dirFd_, scheduleName_, target) == 0) {
    unlinkat(target.dir.get(), temporary.c_str(), 0);
  }
  const records::ReplaceResult result = records::SafeReplace(
      dirFd_, scheduleName_, temporary,
      [&bytes](int fd) { return records::WriteAll(fd, bytes->data(), bytes->size()); });
  // A directory that could not be flushed still holds the new file.
  if (result.step == records::ReplaceStep::SyncDirectory) return 0;
  return result.error;
}

int VarnFiles::WriteConfig(const Bytes& bytes, const Bytes& old) {
  // The record is written last and in one piece, as VARNCFG writes it; the
  // bytes behind it only when they change. A rename would leave the lock
  // behind with the old file.
  const std::size_t record = records::ConfigSize;
  std::size_t recordReached = 0;
  std::size_t ignored = 0;
  int error = 0;
  const auto tailOf = [](const Bytes& b) {
    constexpr std::size_t size = records::ConfigSize;
    return b.size() > size ? Bytes(b.begin() + size, b.end()) : Bytes{};
  };
  const bool tailChanges = tailOf(bytes) != tailOf(old);
  if (tailChanges && bytes.size() > record) {
    error = WriteAt(configFd_, bytes.data() + record, bytes.size() - record, record, ignored);
  }
  if (error == 0 && old.size() > bytes.size() &&
      ftruncate(configFd_, static_cast<off_t>(bytes.size())) != 0) {
    error = errno;
  }
  // One write of the whole record; a short one goes on, to learn why.
  if (error == 0) error = WriteAt(configFd_, bytes.data(), record, 0, recordReached);
  if (error == 0 && fsync(configFd_) != 0) error = errno;
  if (error == 0) return 0;

  // Back as it was: the bytes the writes reached, and the old length.
  const std::size_t oldRecord = std::min(old.size(), recordReached);
  if (oldRecord > 0) WriteAt(configFd_, old.data(), oldRecord, 0, ignored);
  if (tailChanges && old.size() > record) {
    WriteAt(configFd_, old.data() + record, old.size() - record, record, ignored);
  }
  if (ftruncate(configFd_, static_cast<off_t>(old.size())) == 0) fsync(configFd_);
  return error;
}

int VarnFiles::Write(const Files& files, const Files& old) {
  const bool scheduleChanges = files.schedule != old.schedule;
  if (scheduleChanges) {
    if (int error = PutSchedule(files.schedule)) {
      if (created_) unlinkat(dirFd_, configName_.c_str(), 0);
      return Fail(records::ScheduleFileName, error);
    }
  }
  if (files.config != old.config || created_) {
    if (int error = WriteConfig(files.config, old.config)) {
      if (scheduleChanges) PutSchedule(old.schedule);
      if (created_) unlinkat(dirFd_, configName_.c_str(), 0);
      return Fail(records::ConfigFileName, error);
    }
  }
  created_ = false;
  return 0;
}

}  // namespace config
