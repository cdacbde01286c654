// Moving the ScheduleList between memory and SCHEDULE.DAT.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "records/schedule_record.h"

namespace records {

enum class LoadResult : std::uint8_t {
  Loaded,         // the list holds the file's first ten whole records
  Absent,         // no file: count 0, current 1, loaded stays clear
  WrongRevision,  // first byte is not ScheduleRevision (an empty file too); list untouched
  Failed,         // open or read failed; `error` holds the errno; list untouched
};

struct LoadOutcome {
  LoadResult result;
  int error;  // errno when result is Failed, else 0
};

// Reads SCHEDULE.DAT (any case spelling) in the directory `dirFd`
// (AT_FDCWD: the current one). The file is locked exclusively without
// waiting while it is read; a lock held elsewhere is Failed with
// EWOULDBLOCK. A name that is not a regular file (a directory, a FIFO, a
// device) is Failed with NotRegularFile, without being read.
// A partial last record is dropped, records beyond the tenth are not read.
LoadOutcome LoadSchedule(ScheduleList& list, int dirFd);
// The same in the directory named `dir`; a directory that does not exist
// holds no file (Absent).
LoadOutcome LoadSchedule(ScheduleList& list, const std::string& dir = ".");

// The write path of SaveSchedule, so a test can make writing or flushing fail.
// Each returns what the system call returns and sets errno on failure.
struct ScheduleFileOps {
  void* context;
  ssize_t (*write)(void* context, int fd, const void* data, std::size_t size);
  int (*fsync)(void* context, int fd);
};

// The real system calls.
const ScheduleFileOps& SystemScheduleFileOps();

// Rewrites SCHEDULE.DAT in the directory `dirFd` whole: revision byte 1,
// then the first `count` records; an empty list deletes the file. The new
// contents go to a temporary file beside the old one, which replaces it
// (SafeReplace) only once it is written and flushed, so on any failure the
// old file stays as it was. Mode and owner of the old file are kept; a
// symbolic link keeps pointing at its target, which is replaced. When the
// owner cannot be kept or no temporary file can be made, the file is
// rewritten in place. A file we may not write is left alone (EACCES), and
// so is the file when `count` is out of range (EINVAL). A name that is not
// a regular file is neither written nor deleted (NotRegularFile).
// Returns 0, or the code of the failure.
int SaveSchedule(const ScheduleList& list, int dirFd,
                 const ScheduleFileOps& ops = SystemScheduleFileOps());
// The same in the directory named `dir`.
int SaveSchedule(const ScheduleList& list, const std::string& dir = ".",
                 const ScheduleFileOps& ops = SystemScheduleFileOps());

}  // namespace records
