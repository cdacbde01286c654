// The editors of the fields "Type" and "Options" of an entry.
#pragma once

#include "records/schedule_record.h"
#include "toolkit/toolkit.h"
#include "toolkit/window.h"

namespace schedule {

// Pick list of the eight report types; Esc keeps the type.
void ChooseReportType(toolkit::Toolkit& tk, const toolkit::MenuHeader& listWindow,
                      records::ScheduleRecord& entry);

// The four option flags and the areatag width.
void EditReportOptions(toolkit::Toolkit& tk, const toolkit::MenuHeader& listWindow,
                       records::ScheduleRecord& entry);

// The row ChooseReportType starts on: the lowest type bit set, or the first
// row when the record names no type.
int StartingTypeRow(std::uint16_t typeAndOptions);

}  // namespace schedule
