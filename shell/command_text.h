// The character classes of command texts (COMSPEC, command lines and their
// redirections), shared by the path search and the redirection parser.
#pragma once

#include <cstring>

namespace shell {

// Blank, tab, line feed, vertical tab, form feed and carriage return.
inline bool IsWhite(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The characters that end a name in COMSPEC or a redirection. "/" is not
// one: it separates the host's path components (options begin with "-").
inline bool IsNameSeparator(char c) {
  return c != '\0' && std::strchr(";,=+\"[]|<> \t", c) != nullptr;
}

}  // namespace shell
