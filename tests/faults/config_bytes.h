// A usable VARN.CFG of any size with a pattern in every byte it does not
// name, and the keys that change one option and save it.
#pragma once

#include <algorithm>
#include <string>

#include "colours/palette/palette.h"
#include "setup/record/config_record.h"
#include "tests/faults/fault_support.h"

namespace faults {

inline Bytes PatternedConfig(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 3);
  bytes[0] = records::ConfigVersion;
  bytes[90] = '\0';   // logFilePath
  bytes[170] = '\0';  // gechoPath
  bytes[236] = '\0';  // reportsPath
  bytes[368] = 0;     // keepSummaryLog
  bytes[369] = 0xFC;  // logFlags
  bytes[371] = 1;
  std::copy(colours::DefaultColorPalette.begin(), colours::DefaultColorPalette.end(),
            bytes.begin() + 372);
  return bytes;
}

// PatternedConfig after "Keep SUMMARY.LOG" was switched on and saved.
inline Bytes WithSummaryLogKept(Bytes bytes) {
  bytes[368] = 1;
  bytes[369] |= records::OpenedBySetup;
  return bytes;
}

inline const std::string KeyDown = "\x1b[B";
inline const std::string KeyEnter = "\r";
inline const std::string KeyEsc = "\x1b";  // lone: the program waits for what may follow

}  // namespace faults
