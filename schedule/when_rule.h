// The editor of the field "When": daily, weekly on some weekdays, monthly on
// one day or yearly on one date, and the time before which nothing runs.
#pragma once

#include <cstdint>

#include "records/schedule_record.h"
#include "toolkit/toolkit.h"
#include "toolkit/window.h"

namespace schedule {

enum class WhenKind : std::uint8_t { Daily, Weekly, Monthly, Yearly };

// Monthly is looked for first, then yearly, then daily; anything else is weekly.
WhenKind KindOf(std::uint16_t whenRule);
// Daily -> weekly on Sunday -> monthly -> yearly -> daily.
std::uint16_t NextKind(std::uint16_t whenRule);

void EditWhenRule(toolkit::Toolkit& tk, const toolkit::MenuHeader& listWindow,
                  records::ScheduleRecord& entry);

// The weekday window of a weekly rule; seven days make the rule daily.
void ChooseWeekdays(toolkit::Toolkit& tk, const toolkit::MenuHeader& whenWindow,
                    std::uint16_t& whenRule);

}  // namespace schedule
