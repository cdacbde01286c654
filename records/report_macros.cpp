/*
 * Walks a report name from one @ to the next and stops at the first that starts neither a pair nor
 * a listed macro.
 */
#include "records/report_macros.h"

#include <cstring>

namespace records {

bool CheckReportMacros(const char* name) {
  static constexpr const char* macros[] = {"DNU", "WNU", "MNA", "MNU", "YR2", "YR4"};
  const char* at = std::strchr(name, '@');
  while (at) {
    if (at[1] == '@') {
      at = std::strchr(at + 2, '@');
      continue;
    }
    bool known = false;
    if (std::strlen(at + 1) >= 3) {
      // Just three characters are compared, so "@DNUX" passes too.
      for (const char* macro : macros) known = known || std::strncmp(at + 1, macro, 3) == 0;
    }
    if (!known) return false;
    at = std::strchr(at + 1, '@');
  }
  return true;
}

}  // namespace records
