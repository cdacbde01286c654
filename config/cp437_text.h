// Texts of the records (code page 437, NUL-terminated) as UTF-8 and back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace config {

// The UTF-8 form of the bytes; every byte has a character of its own.
std::string Cp437ToUtf8(const std::uint8_t* bytes, std::size_t size);

struct Cp437Result {
  std::vector<std::uint8_t> bytes;
  std::string error;  // empty when every character has a code page 437 byte
};

// The code page 437 bytes of a UTF-8 text. NUL and the other control
// characters have none: in the records they would end or garble a text.
Cp437Result Utf8ToCp437(std::string_view text);

}  // namespace config
