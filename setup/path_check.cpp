#include "setup/path_check.h"

#include <cerrno>

#include "records/ascii_case.h"
#include "records/path_expand.h"

namespace setup {

using records::ExpandPath;
using records::PathParts;
using records::SplitPath;

// Asked without selecting the drive: selecting it and then the remembered
// one again would re-enter the current directory by its name, which may
// have changed meanwhile (renamed, or another directory of that name in
// another case), and the run must stay where it is.
bool DriveExists(PathDisk& disk, int drive) { return disk.DriveExists(drive); }

namespace {

// Expands a copy of the path for the disk: a host-form value stands in its
// DOS form there.
records::Expansion ExpandOnDisk(PathDisk& disk, std::string& path, const EnvLookup& getEnv) {
  return ExpandPath(path, getEnv, [&disk](const std::string& host) -> std::optional<std::string> {
    std::string dos = disk.ToDos(host);
    if (dos.empty()) return std::nullopt;
    return dos;
  });
}

}  // namespace

int CheckPath(PathDisk& disk, const std::string& path, const EnvLookup& getEnv,
              records::Expansion* expansion) {
  std::string copy = path;
  const records::Expansion expanded = ExpandOnDisk(disk, copy, getEnv);
  if (expansion != nullptr) *expansion = expanded;
  if (!expanded.unmapped.empty()) return PathUnmapped;
  // A cut expansion names another directory: it is never looked up.
  if (!expanded.whole) return PathMissing;
  const PathParts parts = SplitPath(copy);
  if (!parts.drive.empty()) {
    const char letter = records::UpperAscii(parts.drive[0]);
    if (!DriveExists(disk, letter - 'A')) return PathNoDrive;
  }
  if (parts.directory.size() <= 1) return PathOk;
  // The floppy drives are never searched (as written: a lower-case a: is).
  if (!parts.drive.empty() && parts.drive[0] < 'C') return PathOk;
  std::string directory = parts.drive + parts.directory;
  directory.pop_back();
  return disk.EntryExists(directory) ? PathOk : PathMissing;
}

int CreatePath(PathDisk& disk, const std::string& path, const EnvLookup& getEnv) {
  std::string copy = path;
  const records::Expansion expanded = ExpandOnDisk(disk, copy, getEnv);
  if (!expanded.unmapped.empty()) return ENODEV;
  // Nothing is made of a cut expansion.
  if (!expanded.whole) return ENAMETOOLONG;
  const PathParts parts = SplitPath(copy);
  for (std::size_t i = 1; i < parts.directory.size(); ++i) {
    if (parts.directory[i] != '\\') continue;
    const std::string level = parts.drive + parts.directory.substr(0, i);
    if (disk.IsDirectory(level)) continue;
    const int error = disk.MakeDir(level);
    if (error != 0) return error;
  }
  return 0;
}

}  // namespace setup
