// One revision-0 schedule into its revision-1 form.
#pragma once

#include <cstdint>

#include "records/schedule_record.h"

namespace update {

// Every field is copied as it lies, the texts whole with the bytes behind
// their NUL (which carry no meaning, so they are kept as read); the width
// goes in between.
records::ScheduleRecord ConvertRecord(const records::ScheduleRecordRev0& old,
                                      std::uint8_t areatagWidth);

}  // namespace update
