// Editing one schedule inside the list window, field by field, on a private
// copy that reaches the list only when the user stores it.
#pragma once

#include <cstdint>

#include "schedule/scheduler_state.h"
#include "toolkit/toolkit.h"
#include "toolkit/window.h"

namespace schedule {

inline constexpr std::uint8_t EntryNew = 1;   // a new entry behind the last one
inline constexpr std::uint8_t EntryEdit = 2;  // the list's current entry

// Edits an entry of state.list inside the list `window`.
void EditScheduleEntry(toolkit::Toolkit& tk, SchedulerState& state,
                       const toolkit::MenuHeader& window, std::uint8_t mode);

}  // namespace schedule
