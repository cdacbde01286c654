// The editor of the field "When": daily, weekly on some weekdays, monthly on
// one day or yearly on one date, and the time before which nothing runs.
#pragma once

#include <cstdint>

#include "records/schedule_record.h"
#include "records/value_rules.h"
#include "toolkit/toolkit.h"
#include "toolkit/window.h"

namespace schedule {

// The kinds and their cycle live with the record, where varn-config's set
// steps a rule as this screen does.
using records::KindOf;
using records::NextKind;
using records::WhenKind;

void EditWhenRule(toolkit::Toolkit& tk, const toolkit::MenuHeader& listWindow,
                  records::ScheduleRecord& entry);

// The weekday window of a weekly rule; seven days make the rule daily.
void ChooseWeekdays(toolkit::Toolkit& tk, const toolkit::MenuHeader& whenWindow,
                    std::uint16_t& whenRule);

}  // namespace schedule
