/*
 * Converts record texts and file names between code page 437 and UTF-8. Both directions work one
 * character at a time: towards UTF-8 through Cp437Table, back through DecodeUtf8 and
 * Cp437FromUnicode. The loops over UTF-8 input rely on DecodeUtf8 to move the position forward on
 * success and stop at its first -1.
 */
#include "records/cp437_text.h"

#include <cstdio>

#include "records/cp437.h"

namespace records {

std::string Cp437ToUtf8(const std::uint8_t* bytes, std::size_t size) {
  std::string text;
  for (std::size_t i = 0; i < size; ++i) AppendUtf8(Cp437Table[bytes[i]].unicode, text);
  return text;
}

// `at` must be below text.size(), since the lead byte is read unchecked; the loops here test that
// first.
long DecodeUtf8(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  int extra;
  long value;
  long least;  // the smallest code point of that length: below it, overlong
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, value = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, value = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, value = lead & 0x07, least = 0x10000;
  } else {
    return -1;
  }
  // at + extra is the index of the last byte needed, so a two-byte lead at the very end of the
  // text is refused before anything behind it is read.
  if (at + static_cast<std::size_t>(extra) >= text.size()) return -1;
  for (int i = 1; i <= extra; ++i) {
    const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
    if ((next & 0xC0) != 0x80) return -1;
    // E2 82 AC: the lead gives 2, then 82h, then 20ACh.
    value = (value << 6) | (next & 0x3F);
  }
  // C0 80 decodes to 0, below the least value 80h for two bytes, and is refused as overlong.
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return -1;
  at += static_cast<std::size_t>(extra) + 1;
  return value;
}

void AppendUtf8(char32_t unicode, std::string& out) {
  char buffer[4];
  const int n = AppendUtf8(unicode, buffer);
  out.append(buffer, static_cast<std::size_t>(n));
}

Cp437Result Utf8ToCp437(std::string_view text) {
  Cp437Result result;
  std::size_t at = 0;
  while (at < text.size()) {
    const long code = DecodeUtf8(text, at);
    if (code < 0) {
      // The bytes converted before the bad sequence stay in the result, so a caller has to look at
      // `error` first.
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
    if (DecodeUtf8(text, at) < 0) return false;
  }
  return true;
}

std::string DosNameToUtf8(std::string_view name) {
  std::string host;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    // Control codes pass through unchanged here, whereas Cp437ToUtf8 takes every byte from the
    // table.
    if (byte < 0x80) {
      host += c;
      continue;
    }
    AppendUtf8(Cp437Table[byte].unicode, host);
  }
  return host;
}

std::optional<std::string> Utf8NameToDos(std::string_view name) {
  std::string dos;
  std::size_t at = 0;
  while (at < name.size()) {
    const long code = DecodeUtf8(name, at);
    if (code < 0) return std::nullopt;
    // ASCII skips the lookup, control characters included, which Utf8ToCp437 refuses.
    const int byte =
        code < 0x80 ? static_cast<int>(code) : Cp437FromUnicode(static_cast<char32_t>(code));
    if (byte < 0) return std::nullopt;
    dos += static_cast<char>(byte);
  }
  return dos;
}

}  // namespace records
