// Replacing a whole file so that a reader, a crash or a failure never
// leaves half of it: every writer of a whole file goes through here.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string>

#include "records/file_io.h"
#include "records/regular_file.h"
#include "records/write_steps.h"

namespace records {

// The file a name finally stands for once symbolic links are followed: the
// directory that holds it and its name there. A dangling link names the
// file it would point at.
struct ReplaceTarget {
  FileDescriptor dir;  // the directory, opened for reading
  std::string name;    // the last part of the path, never a link
  bool exists = false;
  struct stat st {};  // of the file itself when it exists
};

// Follows `name` in `dirFd` (AT_FDCWD: the current directory) through up to
// 40 symbolic links. 0, or an errno (ELOOP for a longer chain).
int FindReplaceTarget(int dirFd, const std::string& name, ReplaceTarget& target);

// Where SafeReplace stopped.
enum class ReplaceStep : std::uint8_t {
  Done,           // the new file stands at the name
  Target,         // the name could not be followed or looked at, the file is
                  // neither absent nor regular, or it may not be written (EACCES)
  Temporary,      // the temporary could not be created (EEXIST: the name is taken)
  Owner,          // the old file's owner or group cannot be given to the new file
  Write,          // the caller's write failed with `error`
  Flush,          // the temporary could not be flushed to the disk or closed
  Rename,         // the temporary could not be renamed over the name
  SyncDirectory,  // the new file is in place, but the directory could not be
                  // flushed: it may not survive a crash
};

struct ReplaceResult {
  int error;         // 0, or the errno (or NotRegularFile) of the failure
  ReplaceStep step;  // Done when error is 0
};

// Writes a new `name` in `dirFd` by way of `tempName` beside it:
//  1. follows `name` through its links (FindReplaceTarget); the file they
//     name is the one replaced, and the temporary goes into its directory;
//     a file there that is not regular (a directory, a FIFO, a device:
//     NotRegularFile) is neither read nor replaced, nor is one we may not
//     write (EACCES);
//  2. creates `tempName` exclusively (it must not exist), gives it the old
//     file's owner, group and mode (a new file: 0666 less the umask), and
//     calls `write` with a writer of it, which returns 0 or an errno;
//  3. flushes the temporary to the disk (once), renames it over the name
//     and flushes the directory.
// Every write, flush, rename and removal goes through `steps`.
// On any failure before the rename the temporary is removed and the old
// file is as it was; a directory that could not be flushed leaves the new
// file at the name (SyncDirectory). The caller decides what a failed owner
// means: the step is Owner (error EPERM) and nothing has been written yet.
ReplaceResult SafeReplace(int dirFd, const std::string& name, const std::string& tempName,
                          const std::function<int(FileWriter& out)>& write,
                          const WriteSteps& steps = SystemWriteSteps());

// Flushes the directory `dirFd` after a rename or a removal in it. File
// systems that cannot flush a directory say so, and a directory we may not
// read is held by a path-only descriptor: neither loses anything, and
// counts as flushed. 0, or the errno.
int SyncDirectory(int dirFd, const WriteSteps& steps);

}  // namespace records
