#include "records/config_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "records/bare_name.h"
#include "records/config_write.h"
#include "records/new_file_guard.h"
#include "records/regular_file.h"

namespace records {
namespace {

using RecordHead = std::array<unsigned char, ConfigSize>;

// Up to ConfigSize bytes from offset 0 of `fd` into `bytes`; their count,
// or -1 when they cannot be read.
int ReadHeadOf(int fd, RecordHead& bytes) {
  std::size_t got = 0;
  if (ReadFullAt(fd, bytes.data(), bytes.size(), 0, got) != 0) return -1;
  return static_cast<int>(got);
}

// The `length` bytes read into `bytes` make a whole record: it is copied
// into `record`.
bool WholeRecord(const RecordHead& bytes, int length, ConfigRecord& record) {
  if (length != static_cast<int>(ConfigSize)) return false;
  std::memcpy(&record, bytes.data(), ConfigSize);
  return true;
}

// A whole record of this version: what makes a VARN.CFG usable.
bool Usable(bool whole, const ConfigRecord& record) {
  return whole && record.recordVersion == ConfigVersion;
}

}  // namespace

ConfigFile::ConfigFile(const ProgramDirectory& directory, const WriteSteps& steps)
    : directory_(directory), steps_(steps) {}

ConfigFile::~ConfigFile() { Close(); }

int ConfigFile::OpenLocked(int flags, ConfigLock lock, FileDescriptor& fd) const {
  if (int error = directory_.error()) return error;
  if (int error = OpenRegularAt(directory_.fd(), name_, flags, fd)) return error;
  // DOS's deny-all sharing: UPDATE takes a shared lock, so either program
  // keeps the other out while it holds the file.
  const int operation = (lock == ConfigLock::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
  while (::flock(fd.get(), operation) != 0) {
    if (errno == EINTR) continue;
    const int error = errno;
    fd.Close();
    // A file made just now that someone else locked first is not this run's.
    return error;
  }
  return 0;
}

int ConfigFile::ReadHead(RecordBytes& bytes) const { return ReadHeadOf(fd_.get(), bytes); }

int ConfigFile::ReadWhole(std::vector<std::uint8_t>& bytes) const {
  return ReadRestAt(fd_.get(), 0, bytes);
}

void ConfigFile::AcceptContents() {
  KeepAsItIs();
  knownLength_ = std::max(ReadHead(known_), 0);
}

int ConfigFile::Open(ConfigLock lock) {
  name_ = directory_.NameOf(ConfigFileName);
  const int error = OpenLocked(lock == ConfigLock::Exclusive ? O_RDWR : O_RDONLY, lock, fd_);
  if (error == 0) knownLength_ = std::max(ReadHead(known_), 0);
  return error;
}

int ConfigFile::Create() {
  name_ = directory_.NameOf(ConfigFileName);
  // Never truncates a file that another program made meanwhile.
  const int error = OpenLocked(O_RDWR | O_CREAT | O_EXCL, ConfigLock::Exclusive, fd_);
  if (error == 0) {
    ArmNewFileGuard(directory_.fd(), fd_.get(), name_.c_str());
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
  return WholeRecord(bytes, got, record);
}

bool ConfigFile::ReadUsable(records::ConfigRecord& record) { return Usable(Read(record), record); }

bool ConfigFile::NamedFileUsable() const {
  FileDescriptor fd;
  if (OpenRegularAt(directory_.fd(), directory_.NameOf(ConfigFileName), O_RDONLY, fd) != 0)
    return false;
  RecordBytes bytes{};
  const int got = ReadHeadOf(fd.get(), bytes);
  ConfigRecord record{};
  return Usable(WholeRecord(bytes, got, record), record);
}

int ConfigFile::Written(int error) {
  // After a failure the file is as it was, as far as it could be put back:
  // what it holds now is what the next check compares with.
  knownLength_ = std::max(ReadHead(known_), 0);
  if (error == 0) KeepAsItIs();
  return error;
}

int ConfigFile::Write(const records::ConfigRecord& record) {
  return Written(WriteConfigInPlace(fd_.get(), reinterpret_cast<const std::uint8_t*>(&record),
                                    nullptr, steps_));
}

int ConfigFile::WriteWhole(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < records::ConfigSize) return EINVAL;
  const std::vector<std::uint8_t> tail(bytes.begin() + records::ConfigSize, bytes.end());
  return Written(WriteConfigInPlace(fd_.get(), bytes.data(), &tail, steps_));
}

void ConfigFile::Close() {
  if (guarded_) RemoveUnsavedNewFile();
  guarded_ = false;
  fd_.Close();
}

void ConfigFile::Remove() {
  // Removed while still locked, so no one opens it in between, and only
  // while its name still names the file this run holds.
  KeepAsItIs();
  if (fd_.IsOpen() && NameNow() == ConfigName::Held) {
    steps_.remove(steps_.context, directory_.fd(), name_.c_str());
  }
  Close();
}

void ConfigFile::KeepAsItIs() {
  if (guarded_) DisarmNewFileGuard();
  guarded_ = false;
}

ConfigName ConfigFile::NameNow() const {
  struct stat held {
  }, named{};
  if (!fd_.IsOpen() || ::fstat(fd_.get(), &held) != 0) return ConfigName::Held;
  const std::string name = directory_.NameOf(ConfigFileName);
  if (::fstatat(directory_.fd(), name.c_str(), &named, 0) != 0)
    return errno == ENOENT || errno == ENOTDIR ? ConfigName::Missing : ConfigName::Held;
  if (held.st_dev != named.st_dev || held.st_ino != named.st_ino) return ConfigName::Replaced;
  // The same file, but perhaps written into (a copy over it keeps the
  // inode) or cut short: only the record counts, the bytes behind it are
  // not this run's.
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
  FileDescriptor fd;
  const int error =
      OpenLocked(create ? O_RDWR | O_CREAT | O_EXCL : O_RDWR, ConfigLock::Exclusive, fd);
  if (error != 0) {
    name_ = previousName;
    return error;
  }
  // The file taken over belongs to whoever put it there.
  KeepAsItIs();
  fd_ = std::move(fd);
  knownLength_ = std::max(ReadHead(known_), 0);
  return 0;
}

}  // namespace records
