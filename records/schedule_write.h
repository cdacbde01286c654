// The one writer of SCHEDULE.DAT for every program: its whole-file
// replacement and its removal. Where the programs differ, each names its
// setting (a ScheduleWriter); every other rule is the same for all.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "records/bare_name.h"
#include "records/safe_replace.h"
#include "records/write_steps.h"

namespace records {

struct ScheduleWriter {
  // The temporary file the new contents go to, beside the file SCHEDULE.DAT
  // stands for: nullptr for ".SCHEDULE.DAT." and six letters or digits, a
  // fresh name on each save (one that a killed save left behind goes on a
  // later save); else this name in any case spelling, a file left there
  // being replaced.
  const char* temporary;
  // Where the old file's owner or group cannot be kept, or no temporary can
  // be made beside it: true rewrites the file where it is, false refuses
  // (Owner with EPERM, or Temporary) before anything is written.
  bool rewriteInPlace;
};

// VARNCFG's setting, also varn-config's.
inline constexpr ScheduleWriter VarncfgScheduleWriter{nullptr, true};
// varn-update's: SCHEDULE.NEW, and another user's schedule is not made ours.
inline constexpr ScheduleWriter UpdateScheduleWriter{ScheduleNewFileName, false};

// Writes SCHEDULE.DAT (any case spelling) in `dirFd` whole with what `write`
// appends, through SafeReplace: a symbolic link keeps pointing at its
// target, which is replaced; mode, owner and group are kept; on a failure
// before the rename the old file is as it was and no temporary is left.
ReplaceResult ReplaceSchedule(int dirFd, const ScheduleWriter& writer,
                              const std::function<int(FileWriter& out)>& write,
                              const WriteSteps& steps = SystemWriteSteps());
// The same with `bytes` as the new contents.
ReplaceResult ReplaceSchedule(int dirFd, const ScheduleWriter& writer,
                              const std::vector<std::uint8_t>& bytes,
                              const WriteSteps& steps = SystemWriteSteps());

// Removes SCHEDULE.DAT (any case spelling) from `dirFd` and flushes the
// directory. A symbolic link stays and its target goes (a later save makes
// the target again). No file is no failure; a name that is not a regular
// file (NotRegularFile) or a file we may not write (EACCES) stays.
// 0, or the code of the failure.
int RemoveSchedule(int dirFd, const WriteSteps& steps = SystemWriteSteps());

// Removes the temporary of a setting with a fixed name, left beside the
// file SCHEDULE.DAT stands for by a run that was interrupted. Done (also
// when there is none), Target when SCHEDULE.DAT cannot be followed, else
// Temporary with the errno.
ReplaceResult RemoveLeftoverTemporary(int dirFd, const ScheduleWriter& writer,
                                      const WriteSteps& steps = SystemWriteSteps());

}  // namespace records
