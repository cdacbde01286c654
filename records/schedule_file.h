// Moving the ScheduleList between memory and SCHEDULE.DAT.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "records/schedule_record.h"
#include "records/write_steps.h"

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

// Rewrites SCHEDULE.DAT in the directory `dirFd` whole: revision byte 1,
// then the first `count` records; an empty list deletes the file
// (RemoveSchedule). The new contents replace the old file by VARNCFG's
// setting of ReplaceSchedule (schedule_write.h): on a failure before the
// rename the old file stays as it was. The file is left alone when `count`
// is out of range (EINVAL). Returns 0, or the code of the failure (also
// when only the directory could not be flushed: the new file then stands).
int SaveSchedule(const ScheduleList& list, int dirFd, const WriteSteps& steps = SystemWriteSteps());
// The same in the directory named `dir`.
int SaveSchedule(const ScheduleList& list, const std::string& dir = ".",
                 const WriteSteps& steps = SystemWriteSteps());

}  // namespace records
