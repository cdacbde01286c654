#include "records/config_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "records/bare_name.h"

namespace records {

namespace {

// The directory as an absolute path, taken now: the working directory moves
// with the DOS view's current drive and directory during the run.
std::string Absolute(const std::string& directory) {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::absolute(directory, error);
  return error ? directory : path.string();
}

}  // namespace

ConfigFile::ConfigFile(const std::string& directory) : directory_(Absolute(directory)) {}

ConfigFile::~ConfigFile() { Close(); }

int ConfigFile::Lock() {
  // DOS's deny-all sharing: UPDATE takes a shared lock, so either program
  // keeps the other out while it holds the file.
  while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const int error = errno;
    ::close(fd_);
    fd_ = -1;
    return error;
  }
  return 0;
}

int ConfigFile::Open() {
  path_ = records::PathIgnoringCase(directory_, records::ConfigFileName);
  fd_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0) return errno;
  return Lock();
}

int ConfigFile::Create() {
  path_ = records::PathIgnoringCase(directory_, records::ConfigFileName);
  // Never truncates a file that another program made meanwhile.
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd_ < 0) return errno;
  return Lock();
}

bool ConfigFile::Read(records::ConfigRecord& record) {
  auto* bytes = reinterpret_cast<unsigned char*>(&record);
  std::size_t got = 0;
  while (got < records::ConfigSize) {
    const ssize_t n = ::pread(fd_, bytes + got, records::ConfigSize - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

int ConfigFile::Write(const records::ConfigRecord& record) {
  ssize_t n;
  do {
    n = ::pwrite(fd_, &record, records::ConfigSize, 0);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return errno;
  if (static_cast<std::size_t>(n) != records::ConfigSize) return ENOSPC;
  if (::fsync(fd_) != 0) return errno;
  return 0;
}

void ConfigFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void ConfigFile::Remove() {
  // Removed while still locked, so no one opens it in between, and only
  // while its name still names the file this run holds.
  struct stat held, named;
  if (fd_ >= 0 && !path_.empty() && ::fstat(fd_, &held) == 0 &&
      ::stat(path_.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
      held.st_ino == named.st_ino)
    ::unlink(path_.c_str());
  Close();
}

}  // namespace records
