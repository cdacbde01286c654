// The DOS view of the host file system.
//
// VARN's files hold DOS paths (C:\GECHO\GECHO.LOG). The view maps drive
// letters to host directories and keeps, as DOS does, a current drive and a
// current directory on each drive. Changing the current drive or the current
// directory of the current drive also changes the host working directory, so
// relative names (VARN.CFG, SCHEDULE.DAT) keep working.
//
// Drives are numbered 0 = A:, 1 = B:, 2 = C: and so on. Path components are
// found on the host ignoring ASCII case (an exact match first, then the first
// case-insensitive match in byte order); a component that is not there yet
// keeps the spelling it was given, so new directories and files take the
// program's spelling. "\" and "/" both separate; "." and ".." work as on DOS
// and never lead above a drive's root.
#pragma once

#include <sys/types.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/file_io.h"

namespace platform {

inline constexpr int DriveCount = 26;

// What find-first reports about one path.
struct FindResult {
  bool found = false;
  bool isDirectory = false;
  std::string name;      // the entry's host spelling
  std::string hostPath;  // where it is on the host
};

// How host file names spell the bytes of DOS names above 7Fh (code page
// 437): as those bytes (any locale but UTF-8), or as their Unicode
// characters in UTF-8. In UTF-8 an existing entry is found under either
// spelling, a new one gets the UTF-8 one, and a host name with a character
// code page 437 lacks has no DOS form.
enum class HostNames { Bytes, Utf8 };

class DosView {
 public:
  // `driveMap` as in VARN_DRIVES ("C=/;F=/srv/fido": letter, "=", host
  // directory, separated by ";"); empty means "C=/". `workingDir` is the
  // host working directory the view starts in (absolute). Nothing on the
  // host is changed by constructing a view.
  DosView(std::string_view driveMap, std::string_view workingDir,
          HostNames names = HostNames::Bytes);

  // The map from VARN_DRIVES and the process's working directory; host
  // names in UTF-8 when the user's locale is UTF-8.
  static DosView FromEnvironment();

  // The current drive and every drive's current directory, exactly as the
  // view holds them (host spellings, not names to look up again).
  struct Place {
    int drive = 2;
    std::array<std::vector<std::string>, DriveCount> directories{};
  };
  Place Remember() const;
  // Puts back what Remember gave; the host working directory is left to
  // the caller (a directory renamed meanwhile has no name to go back by).
  void Restore(const Place& place);

  // The current drive (0 = A:).
  int GetDrive() const { return current_; }
  // Makes `drive` current and changes the host working directory to its
  // current directory. False (nothing changed) when the drive is not mapped,
  // its host directory is gone, or its current directory cannot be entered
  // (the view never jumps to the drive's root behind the user's back).
  bool SelectDrive(int drive);
  // True when `drive` is mapped and its host directory exists.
  bool DriveExists(int drive) const;

  // The current directory of `drive` as DOS function 47h gives it: upper
  // case, "\" between components, no leading or trailing backslash, "" at
  // the root ("HOME\SYSOP"). None when the drive does not exist.
  std::optional<std::string> GetCurrentDir(int drive) const;
  // The current drive and directory as one text: "C:\HOME\SYSOP", "C:\".
  std::string CurrentPath() const;
  // Changes the current directory of the drive the path names (else of the
  // current drive); the host working directory follows when that drive is
  // the current one. 0, or an errno value (ENOENT, ENOTDIR, ENODEV for a
  // drive that does not exist).
  int ChangeDir(std::string_view dosPath);

  // Does an entry of this name exist, and is it a directory (symbolic links
  // followed)? Names are matched ignoring case; no wildcards.
  FindResult FindFirst(std::string_view dosPath) const;
  // Makes one directory. 0, or an errno value (ENODEV: no such drive).
  int MakeDir(std::string_view dosPath) const;
  // Opens a file by its DOS path for reading into `file` (close-on-exec),
  // only when it is a regular file, without waiting on a FIFO or device.
  // 0, or the error code (ENODEV: no such drive; EISDIR;
  // records::NotRegularFile).
  int OpenRegularForReading(std::string_view dosPath, records::FileDescriptor& file) const;

  // The host path of a DOS path; none when its drive does not exist.
  std::optional<std::string> ToHost(std::string_view dosPath) const;
  // The DOS form of a host path (relative ones are taken from the host
  // working directory): the drive of the longest matching map entry, then
  // the rest in upper case with "\" separators ("C:\HOME\SYSOP"). None when
  // the path lies under no mapped drive.
  std::optional<std::string> ToDos(std::string_view hostPath) const;

  // The host directory of a mapped drive ("" when it is not mapped).
  const std::string& HostRoot(int drive) const;
  // The drive map in use, written as VARN_DRIVES is ("C=/;F=/srv/fido"):
  // every mapped drive in letter order, a drive the working directory
  // became included.
  std::string MapText() const;

 private:
  struct Drive {
    std::string root;                     // host directory, no trailing "/"
    std::vector<std::string> currentDir;  // host spelling of each component
  };

  // Which drive a DOS path names, and the rest of it; -1 for a bad letter.
  int SplitDrive(std::string_view dosPath, std::string_view& rest) const;
  // Resolves the components of `rest` from the drive's current directory
  // (or its root for a leading separator) into host spellings.
  std::vector<std::string> Resolve(int drive, std::string_view rest) const;
  std::string HostPathOf(int drive, const std::vector<std::string>& components) const;
  // The mapped drive whose root holds `absolute` (longest root), and the
  // components below it; -1 when none does.
  int DriveOf(const std::string& absolute, std::vector<std::string>& below) const;

  // The DOS spelling of a host name; none when it has no DOS form.
  std::optional<std::string> DosName(const std::string& hostName) const;
  // The DOS form of components below a drive's root; none as above.
  std::optional<std::string> JoinDos(const std::vector<std::string>& components) const;

  std::array<Drive, DriveCount> drives_{};
  HostNames names_ = HostNames::Bytes;
  int current_ = 2;
};

}  // namespace platform
