#include "records/program_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <system_error>

namespace records {
namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

int OpenDirectory(const std::string& path) {
  const char* name = path.empty() ? "." : path.c_str();
  const int fd = ::open(name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) return fd;
  // A directory we may enter but not list still serves by its exact names.
  const int entryOnly = ::open(name, O_PATH | O_DIRECTORY | O_CLOEXEC);
  return entryOnly >= 0 ? entryOnly : AT_FDCWD;
}

std::string AbsoluteName(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute =
      std::filesystem::absolute(path.empty() ? "." : path, error);
  return error ? path : absolute.lexically_normal().string();
}

}  // namespace

ProgramDirectory::ProgramDirectory(const std::string& path)
    : fd_(OpenDirectory(path)), name_(AbsoluteName(path)) {}

ProgramDirectory::~ProgramDirectory() {
  if (fd_ >= 0) ::close(fd_);
}

std::string ProgramDirectory::NameOf(std::string_view upperName) const {
  const int listing = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return std::string(upperName);
  std::unique_ptr<DIR, DirCloser> d(::fdopendir(listing));
  if (!d) {
    ::close(listing);
    return std::string(upperName);
  }
  std::string best;
  while (const dirent* entry = ::readdir(d.get())) {
    const std::string_view name(entry->d_name);
    if (!EqualIgnoringCase(name, upperName)) continue;
    if (name == upperName) return std::string(upperName);
    if (best.empty() || name < best) best = name;
  }
  return best.empty() ? std::string(upperName) : best;
}

bool ProgramDirectory::InPlace() const {
  struct stat held {
  }, named{};
  if (::fstatat(fd_, ".", &held, 0) != 0 || held.st_nlink == 0) return false;
  if (::stat(name_.c_str(), &named) != 0) return false;
  return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace records
