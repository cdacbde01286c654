#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "records/file_io.h"
#include "records/regular_file.h"
#include "records/schedule_file.h"
#include "records/schedule_write.h"

namespace records {

int SaveSchedule(const ScheduleList& list, int dirFd, const WriteSteps& steps) {
  // A count out of range is a damaged list: it must neither delete the file
  // nor write slots that hold no entries.
  if (list.count < 0 || list.count > MaxScheduleRecords) return EINVAL;
  if (list.count == 0) return RemoveSchedule(dirFd, steps);
  std::vector<std::uint8_t> bytes(1 + ScheduleRecordSize * static_cast<std::size_t>(list.count));
  bytes[0] = ScheduleRevision;
  std::memcpy(bytes.data() + 1, list.records, bytes.size() - 1);
  return ReplaceSchedule(dirFd, VarncfgScheduleWriter, bytes, steps).error;
}

int SaveSchedule(const ScheduleList& list, const std::string& dir, const WriteSteps& steps) {
  FileDescriptor dirFd;
  if (int error = OpenDirectoryAt(AT_FDCWD, dir.empty() ? "." : dir, dirFd)) return error;
  return SaveSchedule(list, dirFd.get(), steps);
}

}  // namespace records
