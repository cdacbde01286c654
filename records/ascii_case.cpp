/*
 * Upper-cases and compares strings byte by byte, both through the header's one-character
 * UpperAscii.
 */
#include "records/ascii_case.h"

namespace records {

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperAscii(c);
  return upper;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  // Folding never changes a length, so unequal sizes settle it; this also keeps b[i] in range
  // below.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

}  // namespace records
