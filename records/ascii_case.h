// ASCII case, as DOS names and environment names use it: only a to z and A
// to Z change, every other byte (code page 437 letters too) stays as it is.
#pragma once

#include <string>
#include <string_view>

namespace records {

inline char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperAscii(std::string_view text);

bool EqualIgnoringCase(std::string_view a, std::string_view b);

}  // namespace records
