// The text as the TOML parser is given it. The parser's test for non-ASCII
// blanks fails on many characters of the Basic Multilingual Plane (it ends
// in an "unreachable" branch) wherever it looks for blanks, and it looks
// for them outside strings too, while it reads a malformed value. So every
// non-ASCII character below U+10000 reaches it moved up into plane 16,
// where the test answers at once, and comes back down in every string it
// gives back. Lines and columns stay as they were.
#pragma once

#include <string>
#include <string_view>

namespace config {

struct Shielded {
  bool ok = false;
  std::string text;  // the shifted text when ok
  int line = 0;      // else where the text is not UTF-8, or holds plane 16
  int column = 0;
  std::string message;
};

Shielded ShieldText(std::string_view text);

// A string from the parser with its characters moved back.
std::string Unshield(std::string_view text);

}  // namespace config
