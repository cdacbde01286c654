// Opening the files VARN's programs read, so that a name that is not a
// regular file (a FIFO, a device, a directory, a socket) never blocks the
// open and is never taken for a file of records; and the directories they
// lie in.
#pragma once

#include <string>

#include "records/file_io.h"

namespace records {

// Not an errno value: what OpenRegularAt reports for a name that opens but
// is not a regular file. ErrorText gives its text.
inline constexpr int NotRegularFile = 0x7F00;

// The system's text for an errno value, or "not a regular file".
std::string ErrorText(int error);

// Opens `name` relative to `dirfd` (AT_FDCWD: the working directory) with
// `flags` plus close-on-exec, without waiting on a FIFO or device and
// without taking a terminal as the controlling one, into `file` (in
// blocking mode again). 0, or the errno; NotRegularFile when the name is
// not a regular file, which is then closed again untouched.
int OpenRegularAt(int dirfd, const std::string& name, int flags, FileDescriptor& file,
                  int mode = 0666);

// Opens the directory `path` relative to `dirfd` (close-on-exec) into
// `dir`: for reading where we may list it, else, where we may only enter
// it, path-only, which still serves its exact names, flushing and every
// *at call. 0, or the errno.
int OpenDirectoryAt(int dirfd, const std::string& path, FileDescriptor& dir);

}  // namespace records
