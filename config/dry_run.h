// What an import would change, one line a field: "KEY: OLD -> NEW" with
// values as get prints them, an entry added or removed as one line.
#pragma once

#include <string>
#include <vector>

#include "config/document.h"

namespace config {

// `old` as read (a VARN.CFG that `configExists` says is there, and usable
// unless an import was forced over it), `now` as the text makes them.
std::vector<std::string> DescribeChanges(const Files& old, bool configExists, const Files& now);

}  // namespace config
