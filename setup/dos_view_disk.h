// The path dialogue's disk, backed by the DOS view of the host file system.
#pragma once

#include "platform/dos_view.h"
#include "setup/path_disk.h"

namespace setup {

class DosViewDisk : public PathDisk {
 public:
  explicit DosViewDisk(platform::DosView& view) : view_(view) {}

  bool DriveExists(int drive) override { return view_.DriveExists(drive); }
  bool SelectDrive(int drive) override { return view_.SelectDrive(drive); }
  bool EntryExists(const std::string& dosPath) override { return view_.FindFirst(dosPath).found; }
  bool IsDirectory(const std::string& dosPath) override;
  int MakeDir(const std::string& dosPath) override { return view_.MakeDir(dosPath); }
  int OpenForReading(const std::string& dosPath, records::FileDescriptor& file) override;
  std::string ToDos(const std::string& hostPath) override;

 private:
  platform::DosView& view_;
};

// The DOS form of the host directory `hostDir` with a trailing backslash;
// empty when it has none or when the editor could not hold it.
std::string StartDirectoryText(platform::DosView& view, const std::string& hostDir);

}  // namespace setup
