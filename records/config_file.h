// VARN.CFG on disk: opened (or created) once inside the run's directory,
// held under an exclusive lock until the run ends, read once and rewritten
// in place. Another program may still replace or remove the name, or write
// into the held file itself (the lock binds only those that ask for it);
// NameNow tells, TakeOver moves the hold to the file that stands at the
// name now, and AcceptContents takes another program's bytes as they are.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "records/config_record.h"
#include "records/file_io.h"
#include "records/program_directory.h"
#include "records/write_steps.h"

namespace records {

// What the name VARN.CFG in the run's directory stands for now.
enum class ConfigName {
  Held,      // the file this run holds, as this run last read or wrote it
  Changed,   // the file this run holds, its record written by someone else
  Replaced,  // another file
  Missing,   // nothing
};

// How the held file is locked: Exclusive (read and write) keeps every other
// VARN program out, Shared (read only) keeps the writers out.
enum class ConfigLock : std::uint8_t { Exclusive, Shared };

class ConfigFile {
 public:
  // Every write, flush and removal of the file goes through `steps`.
  explicit ConfigFile(const ProgramDirectory& directory,
                      const WriteSteps& steps = SystemWriteSteps());
  ~ConfigFile();
  ConfigFile(const ConfigFile&) = delete;
  ConfigFile& operator=(const ConfigFile&) = delete;

  // Opens the existing file (any spelling of VARN.CFG) and takes the lock,
  // without waiting. 0, or the error number (ENOENT: no file,
  // NotRegularFile: a FIFO, device or the like, left as it is; the
  // directory's own error when it could not be opened).
  int Open(ConfigLock lock = ConfigLock::Exclusive);
  // Creates VARN.CFG, only if no such file exists yet, and takes the lock.
  // Until its first Write the file counts as this run's unsaved new file:
  // however the run ends, it is removed again while it is still empty.
  // 0, or the error number.
  int Create();
  // True when the first ConfigSize bytes could be read into `record`.
  bool Read(records::ConfigRecord& record);
  // True when, besides, the record is of this version: a usable VARN.CFG,
  // the only kind VARNCFG edits (a file too short or of another version is
  // outdated).
  bool ReadUsable(records::ConfigRecord& record);
  // The whole file as it is now. 0, or the error number.
  int ReadWhole(std::vector<std::uint8_t>& bytes) const;
  // Writes the record at offset 0 in one write (the bytes from ConfigSize
  // on stay) and flushes it to the disk (WriteConfigInPlace); on a failure
  // the file is put back as it was. 0, or the error number.
  int Write(const records::ConfigRecord& record);
  // The same for the whole file: `bytes` (at least ConfigSize of them)
  // become its contents, the bytes behind the record written only where
  // they change.
  int WriteWhole(const std::vector<std::uint8_t>& bytes);
  // Closes the file; an unsaved new file that is still empty goes with it.
  void Close();
  // Closes the file and removes it (a file this run created).
  void Remove();
  // A new file that must stay as it is, empty or not, however the run ends.
  void KeepAsItIs();

  // Compares the held file with what the name stands for now (device and
  // inode), and the held file's first ConfigSize bytes with those this run
  // last read or wrote; a file that cannot be looked at or read counts as
  // held.
  ConfigName NameNow() const;
  // Whether the file that stands at the name now is usable, by ReadUsable's
  // test, looked at without being taken over or locked.
  bool NamedFileUsable() const;
  // The held file's bytes as they are now become the ones this run knows
  // (the answer to Changed: the other program's record stands); the file
  // is no unsaved new file of this run any more.
  void AcceptContents();
  // Opens and locks the file that stands at the name now, as Open does
  // (with `create`: makes it, as Create does, where nothing stands); on
  // success it is the held file (the old one is closed), else the old hold
  // stays. Either way the held file is no unsaved new file of this run.
  // 0, or the error number.
  int TakeOver(bool create = false);

  bool IsOpen() const { return fd_.IsOpen(); }
  // Where the held file is: the directory's name at start and the file's.
  std::string path() const { return directory_.name() + "/" + name_; }

 private:
  using RecordBytes = std::array<unsigned char, records::ConfigSize>;

  int OpenLocked(int flags, ConfigLock lock, FileDescriptor& fd) const;
  // What the held file's head is after a write: this run's own as far as
  // it reached.
  int Written(int error);
  // Up to ConfigSize bytes from offset 0 of the held file into `bytes`;
  // their count, or -1 when they cannot be read.
  int ReadHead(RecordBytes& bytes) const;

  const ProgramDirectory& directory_;
  const WriteSteps& steps_;
  std::string name_;
  FileDescriptor fd_;
  bool guarded_ = false;  // an unsaved new file, in the new-file guard
  // The held file's head as this run last read or wrote it: what another
  // program's write into the same file is told from.
  RecordBytes known_{};
  int knownLength_ = 0;
};

}  // namespace records
