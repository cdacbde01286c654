/*
 * Loads schedule records into a caller's list in a fixed order: open, lock, check the revision
 * byte, read the records, and only then change the list. The overload taking a directory name
 * opens that directory and hands its descriptor to the other one.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "records/bare_name.h"
#include "records/file_io.h"
#include "records/regular_file.h"
#include "records/schedule_file.h"

namespace records {

LoadOutcome LoadSchedule(ScheduleList& list, int dirFd) {
  FileDescriptor file;
  if (int error =
          OpenRegularAt(dirFd, FindNameIgnoringCaseAt(dirFd, ScheduleFileName), O_RDONLY, file)) {
    if (error != ENOENT) return {LoadResult::Failed, error};
    // Only the count and the position are reset; the record slots and `loaded` keep what they
    // held.
    list.count = 0;
    list.current = 1;
    return {LoadResult::Absent, 0};
  }
  // Nobody else may use the file while it is read.
  if (flock(file.get(), LOCK_EX | LOCK_NB) != 0) return {LoadResult::Failed, errno};

  std::uint8_t revision = 0;
  std::size_t got = 0;
  // This also moves the file position to 1, where the records start.
  if (int error = ReadFull(file.get(), &revision, 1, got)) return {LoadResult::Failed, error};
  if (got == 0 || revision != ScheduleRevision) return {LoadResult::WrongRevision, 0};

  // Read beside the list first, so a failed read leaves it as it was.
  ScheduleRecord read[MaxScheduleRecords];
  if (int error = ReadFull(file.get(), read, sizeof read, got)) return {LoadResult::Failed, error};

  // 300 bytes make 300 / 115 = 2 whole records; the 70 left over are dropped.
  const std::size_t whole = got / ScheduleRecordSize;
  // Slots behind the copied records keep their old bytes.
  std::memcpy(list.records, read, whole * ScheduleRecordSize);
  list.count = static_cast<std::int16_t>(whole);
  list.current = 1;
  list.loaded = true;
  return {LoadResult::Loaded, 0};
}

LoadOutcome LoadSchedule(ScheduleList& list, const std::string& dir) {
  FileDescriptor dirFd;
  const int error = OpenDirectoryAt(AT_FDCWD, dir.empty() ? "." : dir, dirFd);
  if (error == 0) return LoadSchedule(list, dirFd.get());
  if (error != ENOENT) return {LoadResult::Failed, error};
  list.count = 0;
  list.current = 1;
  return {LoadResult::Absent, 0};
}

}  // namespace records
