// Another program may replace, remove or write into VARN.CFG, or rename the
// directory, while VARNCFG runs (from the Alt-Z shell, or from anywhere
// else). The held file is compared with the name, and its record with the
// one last read or written, on every return from the shell,
// before every SCHEDULE.DAT save and before VARN.CFG is written; what
// changed is told in a box, and the user chooses where the changes go;
// without unsaved changes a file that stands at the name and holds a usable
// record is simply taken.
#pragma once

#include "setup/setup_state.h"

namespace toolkit {
class Toolkit;
}

namespace setup {

// When the check runs.
enum class WatchMoment {
  AfterShell,
  BeforeScheduleSave,
  BeforeConfigSave,
};

enum class WatchResult {
  GoOn,     // the held file stands at the name (again): go on as planned
  Saved,    // the record was written by the user's choice in the box
  Dropped,  // the user kept the other file (or none): the changes are dropped
  Refused,  // the file at the name could not be had: write nothing now
};

// Checks the directory and VARN.CFG, asks where needed, and returns what
// the caller may do. Nothing is asked while the held file is in place, nor
// when the run has no unsaved change and a file with a usable record stands
// at the name.
WatchResult WatchConfigFile(toolkit::Toolkit& tk, SetupState& state, WatchMoment moment);

}  // namespace setup
