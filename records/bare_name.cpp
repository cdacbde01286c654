#include "records/bare_name.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>

namespace records {
namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

}  // namespace

std::string FindNameIgnoringCase(const std::string& dir, std::string_view upperName) {
  const int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::string(upperName);
  std::string name = FindNameIgnoringCaseAt(fd, upperName);
  close(fd);
  return name;
}

std::string FindNameIgnoringCaseAt(int dirFd, std::string_view upperName) {
  // The directory stream needs a descriptor of its own.
  const int fd = openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::string(upperName);
  std::unique_ptr<DIR, DirCloser> d(fdopendir(fd));
  if (!d) {
    close(fd);
    return std::string(upperName);
  }
  std::string best;
  while (dirent* entry = readdir(d.get())) {
    std::string_view name(entry->d_name);
    if (!EqualIgnoringCase(name, upperName)) continue;
    if (name == upperName) return std::string(upperName);
    if (best.empty() || name < best) best = name;
  }
  return best.empty() ? std::string(upperName) : best;
}

std::string PathIgnoringCase(const std::string& dir, std::string_view upperName) {
  std::string name = FindNameIgnoringCase(dir, upperName);
  if (dir.empty() || dir == ".") return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

}  // namespace records
