/*
 * Maps Unicode characters to code page 437 bytes and encodes code points as UTF-8. Printable ASCII
 * maps to itself; the remaining codes are found by binary search in a table that is inverted and
 * sorted at compile time.
 */
#include "records/cp437.h"

#include <algorithm>
#include <utility>

namespace records {

namespace {

// Unicode -> byte pairs of the upper half, sorted by code point once.
struct ReverseTable {
  // The 256 codes less the 95 from 20h to 7Eh, which the lookup answers without the table.
  std::array<std::pair<char32_t, std::uint8_t>, 161> entries{};
  constexpr ReverseTable() {
    std::size_t n = 0;
    for (int code = 0; code < 256; ++code) {
      if (code >= 0x20 && code < 0x7F) continue;
      entries[n++] = {Cp437Table[static_cast<std::size_t>(code)].unicode,
                      static_cast<std::uint8_t>(code)};
    }
    // Pairs sort by character, then by byte, so a search with byte 0 lands on the lowest code of a
    // character.
    std::sort(entries.begin(), entries.end());
  }
};

constexpr ReverseTable Reverse{};

}  // namespace

int Cp437FromUnicode(char32_t unicode) {
  if (unicode >= 0x20 && unicode < 0x7F) return static_cast<int>(unicode);
  // U+0020 stands for code 00h too; a typed space is the space.
  auto it = std::lower_bound(Reverse.entries.begin(), Reverse.entries.end(),
                             std::pair<char32_t, std::uint8_t>{unicode, 0});
  if (it == Reverse.entries.end() || it->first != unicode) return -1;
  return it->second;
}

// `out` needs room for up to 4 bytes and gets no terminating NUL. U+00E9 becomes C3 A9: E9h >> 6
// is 3, and its low six bits are 29h.
int AppendUtf8(char32_t u, char* out) {
  if (u < 0x80) {
    out[0] = static_cast<char>(u);
    return 1;
  }
  if (u < 0x800) {
    out[0] = static_cast<char>(0xC0 | (u >> 6));
    out[1] = static_cast<char>(0x80 | (u & 0x3F));
    return 2;
  }
  if (u < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (u >> 12));
    out[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (u & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (u >> 18));
  out[1] = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (u & 0x3F));
  return 4;
}

}  // namespace records
