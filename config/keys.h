// The keys of get and set: a field of VARN.CFG by its name
// ("logFilePath", "palette.Window.Frame") or of one schedule entry
// ("schedule.2.reportName"), and values written as get prints them.
#pragma once

#include <string>
#include <string_view>

#include "config/document.h"

namespace config {

struct KeyRef {
  bool schedule = false;
  std::size_t entry = 0;  // 0-based
  std::size_t field = 0;
};

// A number written as one to six decimal digits (an entry number, a count
// of seconds) into `n`; false for any other text.
bool ReadShortNumber(std::string_view text, std::size_t& n);

// "" and the reference, or the reason the key names no field of `document`.
std::string ResolveKey(std::string_view key, const Document& document, KeyRef& ref);

const RecordLayout& LayoutOf(const KeyRef& ref);
Record& RecordOf(Document& document, const KeyRef& ref);
const Record& RecordOf(const Document& document, const KeyRef& ref);

// The value of a plain text for the field ("true", "0x71", "Mon, Fri"),
// or "" and the reason in `error`.
bool ParsePlain(const RecordLayout& layout, std::size_t field, const std::string& text,
                Value& value, std::string& error);

}  // namespace config
