#include "config/toml_guard.h"

namespace config {
namespace {

constexpr char32_t Shift = 0x100000;  // into plane 16, private use

// One code point from `text` at `at`, strictly (no overlong forms, no
// surrogates, nothing above U+10FFFF); -1 for a malformed sequence.
long Decode(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  int extra;
  long value;
  long least;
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
  if (at + static_cast<std::size_t>(extra) >= text.size()) return -1;
  for (int i = 1; i <= extra; ++i) {
    const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
    if ((next & 0xC0) != 0x80) return -1;
    value = (value << 6) | (next & 0x3F);
  }
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return -1;
  at += static_cast<std::size_t>(extra) + 1;
  return value;
}

void Encode(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

Shielded ShieldText(std::string_view text) {
  Shielded result;
  result.text.reserve(text.size() + text.size() / 2);
  int line = 1, column = 1;
  std::size_t at = 0;
  while (at < text.size()) {
    const long c = Decode(text, at);
    if (c < 0 || c >= static_cast<long>(Shift)) {
      result.line = line;
      result.column = column;
      result.message = c < 0 ? "the text is not valid UTF-8"
                             : "a character of plane 16 (private use) has no place in the text";
      return result;
    }
    const auto code = static_cast<char32_t>(c);
    Encode(code >= 0x80 && code < 0x10000 ? code + Shift : code, result.text);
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
    const long c = Decode(text, at);
    if (c < 0) {  // not from ShieldText: left as it is
      out += text[start];
      at = start + 1;
      continue;
    }
    const auto code = static_cast<char32_t>(c);
    Encode(code >= Shift + 0x80 && code < Shift + 0x10000 ? code - Shift : code, out);
  }
  return out;
}

}  // namespace config
