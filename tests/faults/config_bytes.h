// A usable VARN.CFG of any size with a pattern in every byte it does not
// name, and the keys that change one option and save it.
#pragma once

#include <algorithm>
#include <string>

#include "records/config_record.h"
#include "tests/faults/fault_support.h"
#include "tests/support/patterned_config.h"
#include "toolkit/palette.h"

namespace faults {

using testing_support::PatternedConfig;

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
