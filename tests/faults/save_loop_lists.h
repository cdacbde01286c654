// The two lists the save loop alternates between, and their file images.
#pragma once

#include <cstring>
#include <vector>

#include "records/schedule_record.h"

namespace faults {

// List 0 holds three schedules, list 1 seven; every record differs.
inline records::ScheduleList LoopList(int which) {
  records::ScheduleList list{};
  list.count = which == 0 ? 3 : 7;
  list.current = 1;
  for (int i = 0; i < list.count; ++i) {
    list.records[i] = records::DefaultScheduleRecord;
    std::memset(list.records[i].command, 'a' + which * 10 + i, records::CommandSize - 1);
    list.records[i].reportName[0] = static_cast<char>('A' + which * 10 + i);
  }
  return list;
}

inline std::vector<unsigned char> FileImage(const records::ScheduleList& list) {
  std::vector<unsigned char> bytes(1 + records::ScheduleRecordSize *
                                           static_cast<std::size_t>(list.count));
  bytes[0] = records::ScheduleRevision;
  std::memcpy(bytes.data() + 1, list.records, bytes.size() - 1);
  return bytes;
}

}  // namespace faults
