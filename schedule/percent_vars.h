// %NAME% references in the GEcho path.
#pragma once

#include <functional>
#include <string>

namespace schedule {

using EnvironmentLookup = std::function<const char*(const char* name)>;

// Replaces each %NAME% of `path` by the variable's value (nothing when it is
// not set; a reference without its closing "%" runs to the end). When a
// value has been appended and the result holds a blank, the result is cut at
// its last blank.
void ExpandPercentVars(std::string& path, const EnvironmentLookup& lookup);

}  // namespace schedule
