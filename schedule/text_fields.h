// The two plain text fields of an entry: the report name with its macro
// check, and the command run after the report is made.
#pragma once

#include "records/schedule_record.h"
#include "toolkit/toolkit.h"
#include "toolkit/window.h"

namespace schedule {

// True when every "@" of `name` starts "@@" or one of the macros
// @DNU, @WNU, @MNA, @MNU, @YR2, @YR4.
bool CheckReportMacros(const char* name);

void EditReportName(toolkit::Toolkit& tk, const toolkit::MenuHeader& window,
                    records::ScheduleRecord& entry);
void EditCommand(toolkit::Toolkit& tk, const toolkit::MenuHeader& window,
                 records::ScheduleRecord& entry);

}  // namespace schedule
