#include "records/cp437_text.h"

#include <cstdio>

#include "records/cp437.h"

namespace records {

std::string Cp437ToUtf8(const std::uint8_t* bytes, std::size_t size) {
  std::string text;
  char buffer[4];
  for (std::size_t i = 0; i < size; ++i) {
    const int n = AppendUtf8(Cp437Table[bytes[i]].unicode, buffer);
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

namespace {

// One code point from the front of `text`, or -1 for a malformed sequence.
long NextCodePoint(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  int extra;
  long value;
  if (lead < 0x80) {
    extra = 0;
    value = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    value = lead & 0x07;
  } else {
    return -1;
  }
  if (at + static_cast<std::size_t>(extra) >= text.size()) return -1;
  for (int i = 1; i <= extra; ++i) {
    const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
    if ((next & 0xC0) != 0x80) return -1;
    value = (value << 6) | (next & 0x3F);
  }
  at += static_cast<std::size_t>(extra) + 1;
  return value;
}

}  // namespace

Cp437Result Utf8ToCp437(std::string_view text) {
  Cp437Result result;
  std::size_t at = 0;
  while (at < text.size()) {
    const long code = NextCodePoint(text, at);
    if (code < 0) {
      result.error = "the text is not valid UTF-8";
      return result;
    }
    const int byte =
        code < 0x20 || code == 0x7F ? -1 : Cp437FromUnicode(static_cast<char32_t>(code));
    if (byte < 0) {
      char name[32];
      std::snprintf(name, sizeof name, "U+%04lX", static_cast<unsigned long>(code));
      result.error = std::string("character ") + name + " is not in code page 437";
      return result;
    }
    result.bytes.push_back(static_cast<std::uint8_t>(byte));
  }
  return result;
}

bool IsUtf8(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    if (NextCodePoint(text, at) < 0) return false;
  }
  return true;
}

std::string DosNameToUtf8(std::string_view name) {
  std::string host;
  char buffer[4];
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      host += c;
      continue;
    }
    const int n = AppendUtf8(Cp437Table[byte].unicode, buffer);
    host.append(buffer, static_cast<std::size_t>(n));
  }
  return host;
}

std::optional<std::string> Utf8NameToDos(std::string_view name) {
  std::string dos;
  std::size_t at = 0;
  while (at < name.size()) {
    const long code = NextCodePoint(name, at);
    if (code < 0) return std::nullopt;
    const int byte =
        code < 0x80 ? static_cast<int>(code) : Cp437FromUnicode(static_cast<char32_t>(code));
    if (byte < 0) return std::nullopt;
    dos += static_cast<char>(byte);
  }
  return dos;
}

}  // namespace records
