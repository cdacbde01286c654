#include "records/schedule_write.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>

#include "records/bare_name.h"
#include "records/file_io.h"
#include "records/regular_file.h"

namespace records {
namespace {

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

void RemoveStaleTemporaries(int dir, const std::string& prefix, const std::string& own,
                            const WriteSteps& steps) {
  const std::time_t now = std::time(nullptr);
  ForEachNameAt(dir, [&](std::string_view entry) {
    const std::string name(entry);
    if (name.size() != prefix.size() + TempSuffixLength ||
        name.compare(0, prefix.size(), prefix) != 0 || name == own) {
      return true;
    }
    FileDescriptor file(openat(dir, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!file.IsOpen()) return true;
    struct stat st;
    if (fstat(file.get(), &st) == 0 && S_ISREG(st.st_mode) &&
        now - st.st_mtime >= StaleAfterSeconds && flock(file.get(), LOCK_EX | LOCK_NB) == 0) {
      steps.remove(steps.context, dir, name.c_str());
    }
    return true;
  });
}

// Last resort: overwrite the file where it is, then cut it to length. When
// a step fails, the old bytes are put back as VARN.CFG's are (a file we may
// write but not read cannot be put back).
int RewriteInPlace(const ReplaceTarget& target, const std::function<int(FileWriter& out)>& write,
                   const WriteSteps& steps) {
  constexpr int flags = O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  const int dir = target.dir.get();
  FileDescriptor file(openat(dir, target.name.c_str(), O_RDWR | flags, 0666));
  const bool canPutBack = file.IsOpen();
  if (!canPutBack && errno == EACCES)
    file.Reset(openat(dir, target.name.c_str(), O_WRONLY | flags));
  if (!file.IsOpen()) return errno;
  struct stat st;
  if (fstat(file.get(), &st) != 0) return errno;
  // It may have been swapped for something else since it was looked at.
  if (!S_ISREG(st.st_mode)) return NotRegularFile;
  std::vector<std::uint8_t> old;
  if (canPutBack) {
    if (int error = ReadRestAt(file.get(), 0, old)) return error;
  }
  FileWriter out(file.get(), steps);
  int error = write(out);
  if (error == 0) error = steps.truncate(steps.context, file.get(), out.written());
  if (error == 0) error = steps.syncFile(steps.context, file.get());
  if (error == 0) return file.Close();
  if (canPutBack) {
    steps.write(steps.context, file.get(), old.data(), old.size(), 0);
    steps.truncate(steps.context, file.get(), static_cast<off_t>(old.size()));
    steps.syncFile(steps.context, file.get());
  }
  return error;
}

ReplaceResult ReplaceByRandomName(const ReplaceTarget& target,
                                  const std::function<int(FileWriter& out)>& write,
                                  const WriteSteps& steps) {
  const int dir = target.dir.get();
  const std::string prefix = "." + target.name + ".";
  ReplaceResult result{};
  for (int tries = 0; tries < TemporaryNameTries; ++tries) {
    const std::string temp = TemporaryName(prefix);
    result = SafeReplace(
        dir, target.name, temp,
        [&](FileWriter& out) {
          flock(out.fd(), LOCK_EX);  // marks it as in use until it is renamed or removed
          RemoveStaleTemporaries(dir, prefix, temp, steps);
          return write(out);
        },
        steps);
    if (result.step != ReplaceStep::Temporary || result.error != EEXIST) break;
  }
  return result;
}

int RemoveLeftover(int dir, const std::string& name, const WriteSteps& steps) {
  const int error = steps.remove(steps.context, dir, name.c_str());
  return error == ENOENT ? 0 : error;
}

}  // namespace

ReplaceResult ReplaceSchedule(int dirFd, const ScheduleWriter& writer,
                              const std::function<int(FileWriter& out)>& write,
                              const WriteSteps& steps) {
  ReplaceTarget target;
  if (int error = FindReplaceTarget(dirFd, FindNameIgnoringCaseAt(dirFd, ScheduleFileName), target))
    return {error, ReplaceStep::Target};
  ReplaceResult result{};
  if (writer.temporary == nullptr) {
    result = ReplaceByRandomName(target, write, steps);
  } else {
    const std::string temp = FindNameIgnoringCaseAt(target.dir.get(), writer.temporary);
    if (int error = RemoveLeftover(target.dir.get(), temp, steps))
      return {error, ReplaceStep::Temporary};
    result = SafeReplace(target.dir.get(), target.name, temp, write, steps);
  }
  // A directory we may not write in, or a file another user owns that we
  // may write: the file itself is all we can change.
  if (writer.rewriteInPlace &&
      (result.step == ReplaceStep::Temporary || result.step == ReplaceStep::Owner)) {
    const int error = RewriteInPlace(target, write, steps);
    return {error, error == 0 ? ReplaceStep::Done : ReplaceStep::Write};
  }
  return result;
}

ReplaceResult ReplaceSchedule(int dirFd, const ScheduleWriter& writer,
                              const std::vector<std::uint8_t>& bytes, const WriteSteps& steps) {
  return ReplaceSchedule(
      dirFd, writer, [&bytes](FileWriter& out) { return out.Append(bytes.data(), bytes.size()); },
      steps);
}

int RemoveSchedule(int dirFd, const WriteSteps& steps) {
  ReplaceTarget target;
  if (int error = FindReplaceTarget(dirFd, FindNameIgnoringCaseAt(dirFd, ScheduleFileName), target))
    return error;
  if (!target.exists) return 0;
  const int dir = target.dir.get();
  // Something else at the name (a FIFO, a device) is not ours to remove.
  if (!S_ISREG(target.st.st_mode)) return NotRegularFile;
  if (faccessat(dir, target.name.c_str(), W_OK, AT_EACCESS) != 0) return errno;
  if (int error = steps.remove(steps.context, dir, target.name.c_str())) return error;
  return SyncDirectory(dir, steps);
}

ReplaceResult RemoveLeftoverTemporary(int dirFd, const ScheduleWriter& writer,
                                      const WriteSteps& steps) {
  if (writer.temporary == nullptr) return {0, ReplaceStep::Done};
  ReplaceTarget target;
  if (int error = FindReplaceTarget(dirFd, FindNameIgnoringCaseAt(dirFd, ScheduleFileName), target))
    return {error, ReplaceStep::Target};
  if (int error = RemoveLeftover(target.dir.get(),
                                 FindNameIgnoringCaseAt(target.dir.get(), writer.temporary), steps))
    return {error, ReplaceStep::Temporary};
  return {0, ReplaceStep::Done};
}

}  // namespace records
