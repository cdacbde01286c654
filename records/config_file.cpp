#include "records/config_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "records/bare_name.h"
#include "records/new_file_guard.h"
#include "records/regular_file.h"

namespace records {

ConfigFile::ConfigFile(const ProgramDirectory& directory) : directory_(directory) {}

ConfigFile::~ConfigFile() { Close(); }

int ConfigFile::OpenLocked(int flags, int& fd) const {
  fd = OpenRegularAt(directory_.fd(), name_, flags);
  if (fd < 0) return errno;
  // DOS's deny-all sharing: UPDATE takes a shared lock, so either program
  // keeps the other out while it holds the file.
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const int error = errno;
    ::close(fd);
    fd = -1;
    return error;
  }
  return 0;
}

int ConfigFile::ReadHead(RecordBytes& bytes) const {
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::pread(fd_, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<int>(got);
}

void ConfigFile::AcceptContents() {
  KeepAsItIs();
  knownLength_ = std::max(ReadHead(known_), 0);
}

int ConfigFile::Open() {
  name_ = directory_.NameOf(ConfigFileName);
  const int error = OpenLocked(O_RDWR, fd_);
  if (error == 0) knownLength_ = std::max(ReadHead(known_), 0);
  return error;
}

int ConfigFile::Create() {
  name_ = directory_.NameOf(ConfigFileName);
  // Never truncates a file that another program made meanwhile.
  const int error = OpenLocked(O_RDWR | O_CREAT | O_EXCL, fd_);
  if (error == 0) {
    ArmNewFileGuard(directory_.fd(), fd_, name_.c_str());
    guarded_ = true;
    knownLength_ = 0;
  }
  return error;
}

bool ConfigFile::Read(records::ConfigRecord& record) {
  RecordBytes bytes{};
  const int got = ReadHead(bytes);
  if (got < 0) return false;
  known_ = bytes;
  knownLength_ = got;
  if (static_cast<std::size_t>(got) != records::ConfigSize) return false;
  std::memcpy(&record, bytes.data(), records::ConfigSize);
  return true;
}

int ConfigFile::Write(const records::ConfigRecord& record) {
  ssize_t n;
  do {
    n = ::pwrite(fd_, &record, records::ConfigSize, 0);
  } while (n < 0 && errno == EINTR);
  if (static_cast<std::size_t>(n) != records::ConfigSize) {
    const int error = n < 0 ? errno : ENOSPC;
    // Whatever part of the record reached the file is this run's own.
    knownLength_ = std::max(ReadHead(known_), 0);
    return error;
  }
  std::memcpy(known_.data(), &record, records::ConfigSize);
  knownLength_ = static_cast<int>(records::ConfigSize);
  if (::fsync(fd_) != 0) return errno;
  KeepAsItIs();
  return 0;
}

void ConfigFile::Close() {
  if (guarded_) RemoveUnsavedNewFile();
  guarded_ = false;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void ConfigFile::Remove() {
  // Removed while still locked, so no one opens it in between, and only
  // while its name still names the file this run holds.
  KeepAsItIs();
  if (fd_ >= 0 && NameNow() == ConfigName::Held) ::unlinkat(directory_.fd(), name_.c_str(), 0);
  Close();
}

void ConfigFile::KeepAsItIs() {
  if (guarded_) DisarmNewFileGuard();
  guarded_ = false;
}

ConfigName ConfigFile::NameNow() const {
  struct stat held {
  }, named{};
  if (fd_ < 0 || ::fstat(fd_, &held) != 0) return ConfigName::Held;
  const std::string name = directory_.NameOf(ConfigFileName);
  if (::fstatat(directory_.fd(), name.c_str(), &named, 0) != 0)
    return errno == ENOENT || errno == ENOTDIR ? ConfigName::Missing : ConfigName::Held;
  if (held.st_dev != named.st_dev || held.st_ino != named.st_ino) return ConfigName::Replaced;
  // The same file, but perhaps written into (a copy over it keeps the
  // inode): only the record counts, the bytes behind it are not this run's.
  RecordBytes now{};
  const int length = ReadHead(now);
  if (length < 0) return ConfigName::Held;
  const bool same =
      length == knownLength_ && std::equal(now.begin(), now.begin() + length, known_.begin());
  return same ? ConfigName::Held : ConfigName::Changed;
}

int ConfigFile::TakeOver(bool create) {
  const std::string previousName = name_;
  name_ = directory_.NameOf(ConfigFileName);
  int fd = -1;
  const int error = OpenLocked(create ? O_RDWR | O_CREAT | O_EXCL : O_RDWR, fd);
  if (error != 0) {
    name_ = previousName;
    return error;
  }
  // The file taken over belongs to whoever put it there.
  KeepAsItIs();
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  knownLength_ = std::max(ReadHead(known_), 0);
  return 0;
}

}  // namespace records
