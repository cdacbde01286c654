// What the path dialogue and the GEcho import need of the disk, in DOS terms:
// lettered drives, find-first, make directory, open a file. The program
// backs it with the DOS view of the host file system; tests may use a fake.
#pragma once

#include <string>

#include "records/file_io.h"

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
  // Opens the name for reading into `file` (close-on-exec) when it is a
  // regular file; never waits on a FIFO or device. 0, or the error code
  // (records::NotRegularFile for a name that is no regular file).
  virtual int OpenForReading(const std::string& dosPath, records::FileDescriptor& file) = 0;
  // The DOS form of a host path, or empty when it lies on no drive.
  virtual std::string ToDos(const std::string& hostPath) = 0;
};

}  // namespace setup
