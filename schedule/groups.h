// The editor of the field "Groups": GEcho's 26 groups and the
// autorequested areas, toggled by cursor, by letter or all at once.
#pragma once

#include "records/schedule_record.h"
#include "schedule/scheduler_state.h"
#include "toolkit/toolkit.h"
#include "toolkit/window.h"

namespace schedule {

inline constexpr int GroupEntries = 27;       // A to Z, then "?"
inline constexpr int LeftColumnEntries = 14;  // A to N

// Cursor moves over the 27 entries (0 = A, 26 = "?"), each wrapping around:
// column order A..N, O..Z, ?; row order A, O, B, P, ..., M, ?, N.
int NextInColumnOrder(int entry);
int PreviousInColumnOrder(int entry);
int NextInRowOrder(int entry);
int PreviousInRowOrder(int entry);

// Reads the group names into `state` first, unless that was done before.
void SelectGroups(toolkit::Toolkit& tk, SchedulerState& state,
                  const toolkit::MenuHeader& listWindow, records::ScheduleRecord& entry);

}  // namespace schedule
