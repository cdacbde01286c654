// What the path dialogue and the GEcho import need of the disk, in DOS terms:
// lettered drives, find-first, make directory, open a file. The program
// backs it with the DOS view of the host file system; tests may use a fake.
#pragma once

#include <string>

namespace setup {

class PathDisk {
 public:
  virtual ~PathDisk() = default;

  // True when drive `drive` exists; nothing changes.
  virtual bool DriveExists(int drive) = 0;
  // True when drive `drive` exists and became the current drive.
  virtual bool SelectDrive(int drive) = 0;
  // Find-first with the directory attribute: true when a directory or an
  // ordinary file of this name exists.
  virtual bool EntryExists(const std::string& dosPath) = 0;
  // True when the name exists and is a directory.
  virtual bool IsDirectory(const std::string& dosPath) = 0;
  // 0, or the error number of the failed make directory.
  virtual int MakeDir(const std::string& dosPath) = 0;
  // A descriptor open for reading (close-on-exec) when the name is a
  // regular file, or -1 with errno set; never waits on a FIFO or device.
  virtual int OpenForReading(const std::string& dosPath) = 0;
  // The DOS form of a host path, or empty when it lies on no drive.
  virtual std::string ToDos(const std::string& hostPath) = 0;
};

}  // namespace setup
