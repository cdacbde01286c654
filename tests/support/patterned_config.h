// A usable VARN.CFG of any size whose unnamed bytes all hold a pattern, so
// a test can see that a save keeps every byte it does not name.
#pragma once

#include <algorithm>
#include <cstddef>

#include "records/config_record.h"
#include "tests/support/file_bytes.h"
#include "toolkit/palette.h"

namespace testing_support {

inline Bytes PatternedConfig(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 3);
  bytes[0] = records::ConfigVersion;
  bytes[90] = '\0';   // logFilePath
  bytes[170] = '\0';  // gechoPath
  bytes[236] = '\0';  // reportsPath
  bytes[368] = 0;     // keepSummaryLog
  bytes[369] = 0xFC;  // logFlags: OpenedBySetup clear, VARN's bits set
  bytes[371] = 1;
  std::copy(toolkit::DefaultColorPalette.begin(), toolkit::DefaultColorPalette.end(),
            bytes.begin() + 372);
  return bytes;
}

}  // namespace testing_support
