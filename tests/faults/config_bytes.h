// A usable VARN.CFG of any size with a pattern in every byte it does not
// name, and what one changed option makes of it.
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

}  // namespace faults
