// The text of a document: TOML in a fixed order, a comment line above each
// field, raw bytes only where there are any.
#pragma once

#include <string>

#include "config/document.h"

namespace config {

std::string WriteText(const Document& document);

// One value as the text writes it ("0x71", "'C:\GECHO\'", ["Mon", "Fri"]).
std::string TomlValue(const Value& value, bool hex);
// One value as get prints it and set takes it: texts as they are, lists
// joined by ", ".
std::string PlainValue(const Value& value, bool hex);
// The bytes [from, to) of `bytes` as the text writes raw bytes: pairs of
// upper-case hex digits.
std::string HexText(const Bytes& bytes, std::size_t from, std::size_t to);

}  // namespace config
