// The two plain text fields of an entry: the report name with its macro
// check, and the command run after the report is made.
#pragma once

#include "records/report_macros.h"
#include "records/schedule_record.h"
#include "toolkit/toolkit.h"
#include "toolkit/window.h"

namespace schedule {

// The macro check lives with the record, where varn-config's check finds it too.
using records::CheckReportMacros;

void EditReportName(toolkit::Toolkit& tk, const toolkit::MenuHeader& window,
                    records::ScheduleRecord& entry);
void EditCommand(toolkit::Toolkit& tk, const toolkit::MenuHeader& window,
                 records::ScheduleRecord& entry);

}  // namespace schedule
