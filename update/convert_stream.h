// Streams revision-0 records from one file into revision-1 records in another.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/schedule_record.h"
#include "records/write_steps.h"

namespace update {

struct StreamResult {
  int error;                 // 0, or the errno of the failed read or write
  bool inWriting;            // the failure was writing the output, not reading the input
  std::size_t trailing = 0;  // bytes of a partial record at the end of the input
};

// The bytes of a revision-0 file of `size` bytes behind its last whole record.
inline std::size_t TrailingBytes(std::uint64_t size) {
  return static_cast<std::size_t>(size % records::ScheduleRecordRev0Size);
}

// Reads `in` from its current position to the end in large chunks, converts
// every whole 114-byte record and appends it to `out` (the revision byte is
// the caller's). A partial record at the end of the input is not written;
// its size comes back as `trailing`, and the caller refuses the file.
StreamResult ConvertStream(int in, records::FileWriter& out, std::uint8_t areatagWidth);

}  // namespace update
