// Editing one schedule inside the list window, field by field, on a private
// copy that reaches the list only when the user stores it.
#pragma once

#include <cstdint>

#include "records/schedule_record.h"
#include "toolkit/toolkit.h"
#include "toolkit/window.h"

namespace schedule {

inline constexpr std::uint8_t EntryNew = 1;   // a new entry behind the last one
inline constexpr std::uint8_t EntryEdit = 2;  // the list's current entry

void EditScheduleEntry(toolkit::Toolkit& tk, const toolkit::MenuHeader& window,
                       records::ScheduleList& list, std::uint8_t mode);

}  // namespace schedule
