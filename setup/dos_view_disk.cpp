#include "setup/dos_view_disk.h"

#include <fcntl.h>

#include <cerrno>

#include "records/config_record.h"
#include "records/file_io.h"
#include "records/regular_file.h"

namespace setup {

bool DosViewDisk::IsDirectory(const std::string& dosPath) {
  const platform::FindResult found = view_.FindFirst(dosPath);
  return found.found && found.isDirectory;
}

int DosViewDisk::OpenForReading(const std::string& dosPath, records::FileDescriptor& file) {
  return view_.OpenRegularForReading(dosPath, file);
}

std::string DosViewDisk::ToDos(const std::string& hostPath) {
  return view_.ToDos(hostPath).value_or(std::string());
}

std::string StartDirectoryText(platform::DosView& view, const std::string& hostDir) {
  std::string text = view.ToDos(hostDir).value_or(std::string());
  if (text.empty()) return text;
  if (text.back() != '\\') text += '\\';
  // A text longer than the editor holds is left to the import, which says
  // that it left the field empty.
  return text;
}

}  // namespace setup
