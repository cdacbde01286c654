#include "update/convert_record.h"

#include <cstring>

namespace update {
namespace {

void CopyText(char* to, const char* from, std::size_t size) {
  const void* nul = std::memchr(from, '\0', size);
  std::size_t used =
      nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - from) + 1 : size;
  std::memcpy(to, from, used);
  std::memset(to + used, 0, size - used);
}

}  // namespace

records::ScheduleRecord ConvertRecord(const records::ScheduleRecordRev0& old,
                                      std::uint8_t areatagWidth) {
  records::ScheduleRecord converted;
  CopyText(converted.reportName, old.reportName, sizeof converted.reportName);
  converted.groupSet = old.groupSet;
  converted.typeAndOptions = old.typeAndOptions;
  converted.whenRule = old.whenRule;
  converted.dayOfMonth = old.dayOfMonth;
  converted.month = old.month;
  converted.areatagWidth = areatagWidth;
  converted.notBefore = old.notBefore;
  converted.lastRun = old.lastRun;
  CopyText(converted.command, old.command, sizeof converted.command);
  return converted;
}

}  // namespace update
