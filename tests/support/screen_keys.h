// Key bytes as the toolkit reads them, for scripting screens.
#pragma once

#include <cstdint>
#include <string>

namespace testing_support {

// An extended key: 0, then its scan code.
inline std::string Ext(std::uint8_t scan) { return std::string{'\0', static_cast<char>(scan)}; }
inline const std::string Up = Ext(0x48);
inline const std::string Down = Ext(0x50);
inline const std::string Left = Ext(0x4B);
inline const std::string Right = Ext(0x4D);
inline const std::string Enter = "\r";
inline const std::string Esc = "\x1b";

// `keys` `n` times over.
inline std::string Times(int n, const std::string& keys) {
  std::string all;
  for (int i = 0; i < n; ++i) all += keys;
  return all;
}

}  // namespace testing_support
