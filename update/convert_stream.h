// Streams revision-0 records from one file into revision-1 records in another.
#pragma once

#include <cstdint>

#include "records/write_steps.h"

namespace update {

struct StreamResult {
  int error;       // 0, or the errno of the failed read or write
  bool inWriting;  // the failure was writing the output, not reading the input
};

// Reads `in` from its current position to the end in large chunks, converts
// every whole 114-byte record and appends it to `out` (the revision byte is
// the caller's). A partial record at the end of the input is dropped, just
// as VARNCFG drops a partial record of revision 1.
StreamResult ConvertStream(int in, records::FileWriter& out, std::uint8_t areatagWidth);

}  // namespace update
