// One revision-0 schedule into its revision-1 form.
#pragma once

#include <cstdint>

#include "schedule/record/schedule_record.h"

namespace update {

// The texts are copied up to and including their NUL, the bytes behind it
// are zero; a text that fills its field without a NUL is copied whole.
records::ScheduleRecord ConvertRecord(const records::ScheduleRecordRev0& old,
                                      std::uint8_t areatagWidth);

}  // namespace update
