#include "update/convert_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "records/file_io.h"
#include "update/convert_record.h"

namespace update {
namespace {

// About a megabyte a read: large enough that the system calls cost nothing
// next to the copying.
constexpr std::size_t ChunkRecords = 8192;

// Write-back of the converted file starts every 8 MB, while the conversion
// goes on, so that the flush at the end waits for the last part only
// instead of the whole file (a tenth or more of UPDATE's time on a large
// file). A few megabytes at a time keep the disk busy without making each
// chunk wait for it.
constexpr off_t WriteBackSpan = off_t{8} << 20;

// Starts write-back of what `fd` holds from `offset` on: 0, or the errno.
// A file system that cannot do it early loses nothing: the flush at the end
// writes the pages, and reports any failure of their write-back.
int StartWriteBack(int fd, off_t offset) {
  if (sync_file_range(fd, offset, 0, SYNC_FILE_RANGE_WRITE) == 0) return 0;
  const int error = errno;
  return error == EINVAL || error == ESPIPE || error == ENOSYS || error == EOPNOTSUPP ? 0 : error;
}

}  // namespace

StreamResult ConvertStream(int in, records::FileWriter& out, std::uint8_t areatagWidth) {
  std::vector<records::ScheduleRecordRev0> oldRecords(ChunkRecords);
  std::vector<records::ScheduleRecord> newRecords(ChunkRecords);
  const std::size_t chunkBytes = ChunkRecords * sizeof(records::ScheduleRecordRev0);
  off_t startedUpTo = 0;
  for (;;) {
    std::size_t got = 0;
    if (int error = records::ReadFull(in, oldRecords.data(), chunkBytes, got))
      return {error, false};
    const std::size_t whole = got / sizeof(records::ScheduleRecordRev0);
    for (std::size_t i = 0; i < whole; ++i)
      newRecords[i] = ConvertRecord(oldRecords[i], areatagWidth);
    if (whole > 0) {
      const int error = out.Append(newRecords.data(), whole * sizeof(records::ScheduleRecord));
      if (error != 0) return {error, true};
      if (out.written() - startedUpTo >= WriteBackSpan) {
        if (int error = StartWriteBack(out.fd(), startedUpTo)) return {error, true};
        startedUpTo = out.written();
      }
    }
    if (got < chunkBytes) return {0, false, TrailingBytes(got)};
  }
}

}  // namespace update
