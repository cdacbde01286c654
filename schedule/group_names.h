// The names of GEcho's groups, read from SETUP.GE once per run.
#pragma once

#include "records/gecho_setup.h"
#include "schedule/scheduler_state.h"
#include "toolkit/toolkit.h"

namespace schedule {

// Fills state.groupNames unless that was done before. An empty GEcho path
// or a SETUP.GE that cannot be opened is reported in a prompt box; the
// empty path is asked about again on the next call, a bad path is not.
void LoadGroupNames(toolkit::Toolkit& tk, SchedulerState& state);

// The names of groups A to Z from SETUP.GE; those a short file did not
// reach are empty.
void CopyGroupNames(const records::GEchoSetup& setup, GroupNameTable& names);

}  // namespace schedule
