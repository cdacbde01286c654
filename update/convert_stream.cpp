#include "update/convert_stream.h"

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

}  // namespace

StreamResult ConvertStream(int in, int out, std::uint8_t areatagWidth) {
  std::vector<records::ScheduleRecordRev0> oldRecords(ChunkRecords);
  std::vector<records::ScheduleRecord> newRecords(ChunkRecords);
  const std::size_t chunkBytes = ChunkRecords * sizeof(records::ScheduleRecordRev0);
  for (;;) {
    std::size_t got = 0;
    if (int error = records::ReadFull(in, oldRecords.data(), chunkBytes, got))
      return {error, false};
    const std::size_t whole = got / sizeof(records::ScheduleRecordRev0);
    for (std::size_t i = 0; i < whole; ++i)
      newRecords[i] = ConvertRecord(oldRecords[i], areatagWidth);
    if (whole > 0) {
      const int error =
          records::WriteAll(out, newRecords.data(), whole * sizeof(records::ScheduleRecord));
      if (error != 0) return {error, true};
    }
    if (got < chunkBytes) return {0, false};
  }
}

}  // namespace update
