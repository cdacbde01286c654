/*
 * Reads and replaces the two files while config_ holds the lock on VARN.CFG. Callers go through
 * Lock, then the two Read calls, then Write, which needs what was read both to see what changed
 * and to restore it. Failures are returned as error numbers, with Fail noting the name beside
 * them.
 */
#include "config/varn_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "config/lock_holder.h"
#include "records/bare_name.h"
#include "records/file_io.h"
#include "records/regular_file.h"
#include "records/schedule_write.h"

namespace config {

// Members are built in the order of their declaration: dir_ needs directory_, and config_ needs
// dir_. `steps` is kept by reference and must outlive this object.
VarnFiles::VarnFiles(std::string directory, const records::WriteSteps& steps)
    : directory_(std::move(directory)), steps_(steps), dir_(directory_), config_(dir_, steps) {}

int VarnFiles::Fail(std::string name, int error) {
  failedName_ = std::move(name);
  return error;
}

int VarnFiles::Lock(LockMode mode, bool create, int waitSeconds) {
  if (int error = dir_.error()) return Fail(directory_, error);
  const LockWait wait(waitSeconds);
  int error;
  do {
    error = config_.Open(mode == LockMode::Shared ? records::ConfigLock::Shared
                                                  : records::ConfigLock::Exclusive);
    if (error == ENOENT && create && mode == LockMode::Exclusive) {
      error = config_.Create();
      created_ = error == 0;
    }
  } while (IsLockBusy(error) && wait.Pause());
  if (error != 0) return Fail(records::ConfigFileName, error);
  return 0;
}

std::string VarnFiles::lockHolder() const {
  return LockHolder(dir_.fd(), dir_.NameOf(records::ConfigFileName));
}

int VarnFiles::EnterDirectory() {
  if (fchdir(dir_.fd()) != 0) return Fail(directory_, errno);
  return 0;
}

int VarnFiles::ReadConfig(Bytes& bytes) {
  if (int error = config_.ReadWhole(bytes)) return Fail(records::ConfigFileName, error);
  return 0;
}

int VarnFiles::ReadSchedule(std::optional<Bytes>& bytes) {
  bytes.reset();
  // A FIFO or a device is not a file of records: opening it must not
  // block, and it is refused.
  records::FileDescriptor file;
  const int error =
      records::OpenRegularAt(dir_.fd(), dir_.NameOf(records::ScheduleFileName), O_RDONLY, file);
  if (error == ENOENT) return 0;
  if (error != 0) return Fail(records::ScheduleFileName, error);
  Bytes read;
  if (int readError = records::ReadRestAt(file.get(), 0, read)) {
    return Fail(records::ScheduleFileName, readError);
  }
  // Handed over only after a complete read, so a failed one leaves `bytes` without a value.
  bytes = std::move(read);
  return 0;
}

int VarnFiles::PutSchedule(const std::optional<Bytes>& bytes) {
  if (!bytes) return records::RemoveSchedule(dir_.fd(), steps_);
  return records::ReplaceSchedule(dir_.fd(), records::VarncfgScheduleWriter, *bytes, steps_).error;
}

void VarnFiles::DropCreated() {
  if (created_) config_.Remove();
  created_ = false;
}

int VarnFiles::Write(const Files& files, const Files& old) {
  const bool scheduleChanges = files.schedule != old.schedule;
  if (scheduleChanges) {
    if (int error = PutSchedule(files.schedule)) {
      DropCreated();
      return Fail(records::ScheduleFileName, error);
    }
  }
  // A created file is written even when old and new bytes are equal, or it would stay empty.
  if (files.config != old.config || created_) {
    if (int error = config_.WriteWhole(files.config)) {
      // The schedule went first, so it is the one to put back; the error reported remains that of
      // VARN.CFG.
      if (scheduleChanges) PutSchedule(old.schedule);
      DropCreated();
      return Fail(records::ConfigFileName, error);
    }
  }
  // From here on the file is no longer provisional, and a later failure must not remove it.
  created_ = false;
  return 0;
}

}  // namespace config
