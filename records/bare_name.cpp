#include "records/bare_name.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>

#include "records/ascii_case.h"
#include "records/file_io.h"

namespace records {
namespace {

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

}  // namespace

std::string MatchNameIgnoringCaseAt(int dirFd, std::string_view name) {
  // The directory stream needs a descriptor of its own.
  const int fd = openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return "";
  std::unique_ptr<DIR, DirCloser> d(fdopendir(fd));
  if (!d) {
    close(fd);
    return "";
  }
  std::string best;
  while (dirent* entry = readdir(d.get())) {
    std::string_view entryName(entry->d_name);
    if (!EqualIgnoringCase(entryName, name)) continue;
    if (entryName == name) return std::string(name);
    if (best.empty() || entryName < best) best = entryName;
  }
  return best;
}

std::string MatchNameIgnoringCase(const std::string& dir, std::string_view name) {
  const FileDescriptor fd(
      open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return fd.IsOpen() ? MatchNameIgnoringCaseAt(fd.get(), name) : std::string();
}

std::string FindNameIgnoringCaseAt(int dirFd, std::string_view upperName) {
  std::string match = MatchNameIgnoringCaseAt(dirFd, upperName);
  return match.empty() ? std::string(upperName) : match;
}

}  // namespace records
