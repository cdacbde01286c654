// VARN.CFG and SCHEDULE.DAT in one directory, under the lock every VARN
// program honours: VARN.CFG locked shared to read, exclusively to write,
// waiting only when asked to (VARNCFG holds it exclusively for its whole run). Every
// write goes through the records' writers of the two files.
#pragma once

#include <optional>
#include <string>

#include "config/document.h"
#include "records/config_file.h"
#include "records/program_directory.h"
#include "records/write_steps.h"

namespace config {

enum class LockMode : std::uint8_t { Shared, Exclusive };

class VarnFiles {
 public:
  // Every write step of the two files goes through `steps`.
  explicit VarnFiles(std::string directory,
                     const records::WriteSteps& steps = records::SystemWriteSteps());
  VarnFiles(const VarnFiles&) = delete;
  VarnFiles& operator=(const VarnFiles&) = delete;

  // Opens the directory and VARN.CFG and takes the lock. An exclusive lock
  // creates VARN.CFG when `create` is set and there is none. A lock held
  // elsewhere is waited for up to `waitSeconds`, looked at again every
  // tenth of a second; with 0 it is EWOULDBLOCK at once. 0, or the errno
  // of the failure; `failedName` says which name it concerns.
  int Lock(LockMode mode, bool create, int waitSeconds = 0);
  // The whole of VARN.CFG (empty when this run created it) and of
  // SCHEDULE.DAT (none when there is no such file). 0, or the errno.
  int ReadConfig(Bytes& bytes);
  int ReadSchedule(std::optional<Bytes>& bytes);

  // Puts `files` in place of `old` (what the two Read calls gave): SCHEDULE.DAT
  // by replacing it whole (or removing it), then VARN.CFG in place, record
  // at offset 0 in one write, flushed. A file whose bytes do not change is
  // not written. When a write fails, what was already written is put back
  // and a VARN.CFG this run created is removed; a SCHEDULE.DAT whose
  // directory alone could not be flushed stands, and VARN.CFG is not
  // written. 0, or the errno.
  int Write(const Files& files, const Files& old);

  // Makes the directory the working one, so that the DOS view starts in
  // it as VARNCFG's does. 0, or the errno.
  int EnterDirectory();

  // The file the last failure concerns: "VARN.CFG", "SCHEDULE.DAT", or
  // the directory.
  const std::string& failedName() const { return failedName_; }
  // True when Lock made VARN.CFG (it is empty until Write).
  bool created() const { return created_; }
  // What holds the lock that Lock could not take ("varncfg, process 4711"),
  // or "" when the system does not tell.
  std::string lockHolder() const;

 private:
  int Fail(std::string name, int error);
  int PutSchedule(const std::optional<Bytes>& bytes);
  // Takes back a VARN.CFG this run created, after a failure.
  void DropCreated();

  std::string directory_;
  const records::WriteSteps& steps_;
  records::ProgramDirectory dir_;
  records::ConfigFile config_;
  bool created_ = false;
  std::string failedName_ = "VARN.CFG";
};

}  // namespace config
