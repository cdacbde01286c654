// VARN.CFG on disk: opened (or created) once inside the run's directory,
// held under an exclusive lock until the run ends, read once and rewritten
// in place. Another program may still replace or remove the name, or write
// into the held file itself (the lock binds only those that ask for it);
// NameNow tells, TakeOver moves the hold to the file that stands at the
// name now, and AcceptContents takes another program's bytes as they are.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "records/config_record.h"
#include "records/program_directory.h"

namespace records {

// What the name VARN.CFG in the run's directory stands for now.
enum class ConfigName {
  Held,      // the file this run holds, as this run last read or wrote it
  Changed,   // the file this run holds, its record written by someone else
  Replaced,  // another file
  Missing,   // nothing
};

class ConfigFile {
 public:
  explicit ConfigFile(const ProgramDirectory& directory);
  ~ConfigFile();
  ConfigFile(const ConfigFile&) = delete;
  ConfigFile& operator=(const ConfigFile&) = delete;

  // Opens the existing file (any spelling of VARN.CFG) for reading and
  // writing and takes the lock. 0, or the error number (ENOENT: no file,
  // NotRegularFile: a FIFO, device or the like, left as it is).
  int Open();
  // Creates VARN.CFG, only if no such file exists yet, and takes the lock.
  // Until its first Write the file counts as this run's unsaved new file:
  // however the run ends, it is removed again while it is still empty.
  // 0, or the error number.
  int Create();
  // True when the first ConfigSize bytes could be read into `record`.
  bool Read(records::ConfigRecord& record);
  // Writes the record at offset 0 in one write (the bytes from ConfigSize
  // on stay) and flushes it to the disk. 0, or the error number.
  int Write(const records::ConfigRecord& record);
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

  bool IsOpen() const { return fd_ >= 0; }
  // Where the held file is: the directory's name at start and the file's.
  std::string path() const { return directory_.name() + "/" + name_; }

 private:
  using RecordBytes = std::array<unsigned char, records::ConfigSize>;

  int OpenLocked(int flags, int& fd) const;
  // Up to ConfigSize bytes from offset 0 of the held file into `bytes`;
  // their count, or -1 when they cannot be read.
  int ReadHead(RecordBytes& bytes) const;

  const ProgramDirectory& directory_;
  std::string name_;
  int fd_ = -1;
  bool guarded_ = false;  // an unsaved new file, in the new-file guard
  // The held file's head as this run last read or wrote it: what another
  // program's write into the same file is told from.
  RecordBytes known_{};
  int knownLength_ = 0;
};

}  // namespace records
