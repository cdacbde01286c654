#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "records/file_io.h"
#include "records/schedule_file.h"
#include "records/bare_name.h"

namespace records {
namespace {

class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  ~OpenFile() {
    if (fd_ >= 0) close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

LoadOutcome LoadSchedule(ScheduleList& list, const std::string& dir) {
  OpenFile file(open(PathIgnoringCase(dir, ScheduleFileName).c_str(), O_RDONLY | O_CLOEXEC));
  if (file.fd() < 0) {
    if (errno != ENOENT) return {LoadResult::Failed, errno};
    list.count = 0;
    list.current = 1;
    return {LoadResult::Absent, 0};
  }
  // Nobody else may use the file while it is read.
  if (flock(file.fd(), LOCK_EX | LOCK_NB) != 0) return {LoadResult::Failed, errno};

  std::uint8_t revision = 0;
  ssize_t got = ReadFull(file.fd(), &revision, 1);
  if (got < 0) return {LoadResult::Failed, errno};
  if (got == 0 || revision != ScheduleRevision) return {LoadResult::WrongRevision, 0};

  // Read beside the list first, so a failed read leaves it as it was.
  ScheduleRecord read[MaxScheduleRecords];
  got = ReadFull(file.fd(), read, sizeof read);
  if (got < 0) return {LoadResult::Failed, errno};

  const auto whole = static_cast<std::size_t>(got) / ScheduleRecordSize;
  std::memcpy(list.records, read, whole * ScheduleRecordSize);
  list.count = static_cast<std::int16_t>(whole);
  list.current = 1;
  list.loaded = true;
  return {LoadResult::Loaded, 0};
}

}  // namespace records
