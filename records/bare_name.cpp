/*
 * Walks a directory through a callback and, on top of that walk, finds the entry whose spelling
 * differs from a wanted name at most in case. The lookup by path and the one with a fallback name
 * both end in MatchNameIgnoringCaseAt, which reads an empty result as no match.
 */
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

bool ForEachNameAt(int dirFd, const std::function<bool(std::string_view)>& visit) {
  // The directory stream needs a descriptor of its own.
  const int fd = openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  std::unique_ptr<DIR, DirCloser> d(fdopendir(fd));
  if (!d) {
    // fdopendir takes the descriptor over only on success, so after a failure it still has to be
    // closed here.
    close(fd);
    return false;
  }
  while (const dirent* entry = readdir(d.get())) {
    if (!visit(entry->d_name)) break;
  }
  return true;
}

std::string MatchNameIgnoringCaseAt(int dirFd, std::string_view name) {
  std::string best;
  bool exact = false;
  ForEachNameAt(dirFd, [&](std::string_view entryName) {
    if (!EqualIgnoringCase(entryName, name)) return true;
    exact = entryName == name;
    // For VARN.CFG, Varn.cfg wins over varn.cfg whichever comes first, as 'V' sorts before 'v'.
    if (!exact && (best.empty() || entryName < best)) best = entryName;
    return !exact;
  });
  return exact ? std::string(name) : best;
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
