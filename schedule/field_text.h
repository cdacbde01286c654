// Reading the text fields of a ScheduleRecord without trusting their NUL: a
// file may hold a name or a command that fills its whole field.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

namespace schedule {

// Length of the text in a field of `size` bytes, at most `size`.
inline std::size_t FieldLength(const char* field, std::size_t size) {
  const void* nul = std::memchr(field, '\0', size);
  return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - field) : size;
}

// The field's text, at most `limit` characters of it.
inline std::string FieldText(const char* field, std::size_t size, std::size_t limit) {
  std::size_t length = FieldLength(field, size);
  return std::string(field, length < limit ? length : limit);
}

}  // namespace schedule
