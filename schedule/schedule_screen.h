// The Scheduler entry of the main menu: the list of SCHEDULE.DAT's entries.
#pragma once

#include <cstdint>

#include "schedule/scheduler_state.h"
#include "toolkit/toolkit.h"
#include "toolkit/window.h"

namespace schedule {

// The handler of the "Scheduler" entry, bound to the run's SchedulerState:
// runs the list screen over the main menu `table`. Returns 0.
int ScheduleScreen(toolkit::Toolkit& tk, SchedulerState& state, toolkit::MenuHeader* table,
                   std::uint8_t action, std::uint8_t index, int labelWidth);

}  // namespace schedule
