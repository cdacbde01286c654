/*
 * Moves characters up by a fixed distance before parsing and down by the same distance afterwards,
 * one decoded character at a time.
 */
#include "config/toml_guard.h"

#include "records/cp437_text.h"

namespace config {
namespace {

constexpr char32_t Shift = 0x100000;  // into plane 16, private use

}  // namespace

Shielded ShieldText(std::string_view text) {
  Shielded result;
  result.text.reserve(text.size() + text.size() / 2);
  int line = 1, column = 1;
  std::size_t at = 0;
  while (at < text.size()) {
    const long c = records::DecodeUtf8(text, at);
    // Refusing plane 16 keeps the shift reversible: a U+1000E9 already in the input would come
    // back as U+00E9.
    if (c < 0 || c >= static_cast<long>(Shift)) {
      result.line = line;
      result.column = column;
      result.message = c < 0 ? "the text is not valid UTF-8"
                             : "a character of plane 16 (private use) has no place in the text";
      return result;
    }
    const auto code = static_cast<char32_t>(c);
    // ASCII stays put because TOML's syntax is made of it; U+00E9 becomes U+1000E9.
    records::AppendUtf8(code >= 0x80 && code < 0x10000 ? code + Shift : code, result.text);
    if (code == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  result.ok = true;
  return result;
}

std::string Unshield(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = at;
    const long c = records::DecodeUtf8(text, at);
    if (c < 0) {  // not from ShieldText: left as it is
      out += text[start];
      // Steps one byte past the bad start, so the loop advances whatever the decoder did to `at`.
      at = start + 1;
      continue;
    }
    const auto code = static_cast<char32_t>(c);
    records::AppendUtf8(code >= Shift + 0x80 && code < Shift + 0x10000 ? code - Shift : code, out);
  }
  return out;
}

}  // namespace config
