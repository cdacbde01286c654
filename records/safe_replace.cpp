#include "records/safe_replace.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <utility>

namespace records {
namespace {

// As many links as the system itself follows in a path.
constexpr int MaxLinks = 40;

// Moves `dir` and `name` one step along a path: "a/b/c" opens a/b below
// `dir` (or below / for an absolute path) and leaves "c".
int StepAlong(const std::string& path, FileDescriptor& dir, std::string& name) {
  const std::filesystem::path steps(path);
  if (!steps.has_parent_path()) {
    name = path;
    return 0;
  }
  FileDescriptor next;
  if (int error = OpenDirectoryAt(dir.get(), steps.parent_path().string(), next)) return error;
  dir = std::move(next);
  name = steps.filename().string();
  if (name.empty()) name.push_back('.');  // "dir/" names the directory itself
  return 0;
}

// The old file's owner and group, then its mode (a change of owner clears
// the set-user-ID bits, so the mode comes last).
int TakeOverAttributes(int fd, const struct stat& old) {
  struct stat own;
  if (fstat(fd, &own) != 0) return errno;
  if ((own.st_uid != old.st_uid || own.st_gid != old.st_gid) &&
      fchown(fd, old.st_uid, old.st_gid) != 0) {
    return errno;
  }
  return fchmod(fd, old.st_mode & 07777) == 0 ? 0 : errno;
}

}  // namespace

int SyncDirectory(int dirFd, const WriteSteps& steps) {
  const int error = steps.syncDirectory(steps.context, dirFd);
  return error == EINVAL || error == EROFS || error == EBADF ? 0 : error;
}

int FindReplaceTarget(int dirFd, const std::string& name, ReplaceTarget& target) {
  FileDescriptor dir;
  if (int error = OpenDirectoryAt(dirFd, ".", dir)) return error;
  std::string current;
  if (int error = StepAlong(name, dir, current)) return error;
  for (int hops = 0;; ++hops) {
    struct stat st;
    if (fstatat(dir.get(), current.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) return errno;
      target.exists = false;
      target.st = {};
      break;
    }
    if (!S_ISLNK(st.st_mode)) {
      target.exists = true;
      target.st = st;
      break;
    }
    if (hops == MaxLinks) return ELOOP;
    char link[PATH_MAX];
    const ssize_t n = readlinkat(dir.get(), current.c_str(), link, sizeof link);
    if (n < 0) return errno;
    if (static_cast<std::size_t>(n) == sizeof link) return ENAMETOOLONG;
    if (int error = StepAlong(std::string(link, static_cast<std::size_t>(n)), dir, current)) {
      return error;
    }
  }
  target.dir = std::move(dir);
  target.name = current;
  return 0;
}

ReplaceResult SafeReplace(int dirFd, const std::string& name, const std::string& tempName,
                          const std::function<int(FileWriter& out)>& write,
                          const WriteSteps& steps) {
  ReplaceTarget target;
  if (int error = FindReplaceTarget(dirFd, name, target)) return {error, ReplaceStep::Target};
  const int dir = target.dir.get();
  if (target.exists) {
    if (!S_ISREG(target.st.st_mode)) return {NotRegularFile, ReplaceStep::Target};
    // Renaming over a read-only file would succeed where writing it may not.
    if (faccessat(dir, target.name.c_str(), W_OK, AT_EACCESS) != 0) {
      return {errno, ReplaceStep::Target};
    }
  }

  FileDescriptor temp(
      openat(dir, tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (!temp.IsOpen()) return {errno, ReplaceStep::Temporary};
  auto fail = [&](int error, ReplaceStep step) {
    temp.Close();
    steps.remove(steps.context, dir, tempName.c_str());
    return ReplaceResult{error, step};
  };
  // Before anything is written: a caller that refuses a changed owner has
  // lost no time.
  if (target.exists) {
    if (int error = TakeOverAttributes(temp.get(), target.st)) {
      return fail(error, ReplaceStep::Owner);
    }
  }
  FileWriter out(temp.get(), steps);
  if (int error = write(out)) return fail(error, ReplaceStep::Write);
  if (int error = steps.syncFile(steps.context, temp.get())) return fail(error, ReplaceStep::Flush);
  if (int error = temp.Close()) return fail(error, ReplaceStep::Flush);
  if (int error = steps.rename(steps.context, dir, tempName.c_str(), target.name.c_str())) {
    return fail(error, ReplaceStep::Rename);
  }
  if (int error = SyncDirectory(dir, steps)) return {error, ReplaceStep::SyncDirectory};
  return {0, ReplaceStep::Done};
}

}  // namespace records
