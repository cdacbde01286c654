#include "update/convert_record.h"

#include <cstddef>
#include <cstring>

namespace update {

// The two layouts differ only by the width byte: what lies before it and
// what lies behind it are copied in one piece each.
static_assert(offsetof(records::ScheduleRecordRev0, notBefore) ==
              offsetof(records::ScheduleRecord, areatagWidth));
static_assert(offsetof(records::ScheduleRecord, notBefore) ==
              offsetof(records::ScheduleRecord, areatagWidth) + 1);

records::ScheduleRecord ConvertRecord(const records::ScheduleRecordRev0& old,
                                      std::uint8_t areatagWidth) {
  constexpr std::size_t head = offsetof(records::ScheduleRecordRev0, notBefore);
  records::ScheduleRecord converted;
  auto* to = reinterpret_cast<unsigned char*>(&converted);
  const auto* from = reinterpret_cast<const unsigned char*>(&old);
  std::memcpy(to, from, head);
  to[head] = areatagWidth;
  std::memcpy(to + head + 1, from + head, sizeof old - head);
  return converted;
}

}  // namespace update
