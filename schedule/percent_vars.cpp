/*
 * Rebuilds the path from left to right, alternating literal text with looked-up values, and
 * replaces it at the end.
 */
#include "schedule/percent_vars.h"

namespace schedule {

void ExpandPercentVars(std::string& path, const EnvironmentLookup& lookup) {
  std::size_t percent = path.find('%');
  // Without a '%', substr copies the whole path and the loop is skipped.
  std::string result = path.substr(0, percent);
  while (percent != std::string::npos) {
    std::size_t close = path.find('%', percent + 1);
    std::string name = path.substr(
        percent + 1, close == std::string::npos ? std::string::npos : close - percent - 1);
    if (const char* value = lookup(name.c_str())) {
      result += value;
      // The search covers the whole result so far, so "A B C" is cut to "A B".
      std::size_t blank = result.rfind(' ');
      if (blank != std::string::npos) result.erase(blank);
    }
    if (close == std::string::npos) break;
    percent = path.find('%', close + 1);
    result += path.substr(close + 1,
                          percent == std::string::npos ? std::string::npos : percent - close - 1);
  }
  path = result;
}

}  // namespace schedule
