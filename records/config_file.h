// VARN.CFG on disk: opened (or created) once, held under an exclusive lock
// until the run ends, read once and rewritten in place.
#pragma once

#include <string>

#include "records/config_record.h"

namespace records {

class ConfigFile {
 public:
  explicit ConfigFile(const std::string& directory = ".");
  ~ConfigFile();
  ConfigFile(const ConfigFile&) = delete;
  ConfigFile& operator=(const ConfigFile&) = delete;

  // Opens the existing file (any spelling of VARN.CFG) for reading and
  // writing and takes the lock. 0, or the error number (ENOENT: no file).
  int Open();
  // Creates VARN.CFG, only if no such file exists yet, and takes the lock.
  // 0, or the error number.
  int Create();
  // True when the first ConfigSize bytes could be read into `record`.
  bool Read(records::ConfigRecord& record);
  // Writes the record at offset 0 in one write and flushes it to the disk.
  // 0, or the error number.
  int Write(const records::ConfigRecord& record);
  void Close();
  // Closes the file and removes it (a file this run created).
  void Remove();

  bool IsOpen() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }

 private:
  int Lock();

  std::string directory_;
  std::string path_;
  int fd_ = -1;
};

}  // namespace records
