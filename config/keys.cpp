/*
 * Finds the record and field that a textual key points at, and converts plain text to the type
 * that field takes. ResolveKey fills a KeyRef, from which LayoutOf and RecordOf pick the layout
 * and the bytes, so the reference belongs to the document it was resolved against. ParsePlain
 * checks only the form of the text; whether the value fits the field is for Field::Store to say.
 */
#include "config/keys.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace config {
namespace {

constexpr std::string_view SchedulePrefix = "schedule.";

// The type of value a field takes: what it shows of a new record, and a
// list for the one field a new record does not show (a weekly rule's days).
Value::Type TypeOf(const RecordLayout& layout, std::size_t field) {
  // Asking the defaults rather than a stored record keeps the type known even when the stored
  // bytes are ones the field cannot show.
  const std::optional<Value> shown = layout.fields[field].Show(layout.defaults);
  return shown ? shown->type : Value::Type::List;
}

bool ParseNumber(const std::string& text, std::int64_t& number) {
  // Eighteen decimal digits stay below the int64 limit, so strtoll cannot overflow on them.
  if (text.empty() || text.size() > 18) return false;
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string digits = hex ? text.substr(2) : text;
  for (char c : digits) {
    const bool ok =
        hex ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : (c >= '0' && c <= '9');
    if (!ok) return false;
  }
  // The base is given outright, so a leading zero does not mean octal: "010" is 10.
  number = std::strtoll(digits.c_str(), nullptr, hex ? 16 : 10);
  return true;
}

}  // namespace

bool ReadShortNumber(std::string_view text, std::size_t& n) {
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != text.npos) {
    return false;
  }
  n = 0;
  for (char digit : text) n = n * 10 + static_cast<std::size_t>(digit - '0');
  return true;
}

std::string ResolveKey(std::string_view key, const Document& document, KeyRef& ref) {
  ref = {};
  if (key.substr(0, SchedulePrefix.size()) == SchedulePrefix) {
    const std::string_view rest = key.substr(SchedulePrefix.size());
    const std::size_t dot = rest.find('.');
    std::size_t n = 0;
    // For "schedule.2.reportName" the dot is at 1 and n becomes 2, which is stored below as entry
    // 1.
    if (dot == std::string_view::npos || !ReadShortNumber(rest.substr(0, dot), n) || n < 1) {
      return "unknown key; schedule fields are named schedule.N.FIELD, N from 1";
    }
    // The field is looked up before the entry is checked, so a misspelt field is reported as such
    // even when the entry is missing too.
    const int field = FindField(ScheduleLayout(), rest.substr(dot + 1));
    if (field < 0) return "unknown key";
    if (n > document.schedule.size()) {
      return "no such entry; SCHEDULE.DAT holds " + std::to_string(document.schedule.size()) +
             (document.schedule.size() == 1 ? " entry" : " entries");
    }
    ref = {true, n - 1, static_cast<std::size_t>(field)};
    return "";
  }
  const int field = FindField(ConfigLayout(), key);
  if (field < 0) return "unknown key";
  ref.field = static_cast<std::size_t>(field);
  return "";
}

const RecordLayout& LayoutOf(const KeyRef& ref) {
  return ref.schedule ? ScheduleLayout() : ConfigLayout();
}

// The entry must still lie within the schedule, as ResolveKey checked; resolve the key again after
// entries are removed.
Record& RecordOf(Document& document, const KeyRef& ref) {
  return ref.schedule ? document.schedule[ref.entry] : document.config;
}

const Record& RecordOf(const Document& document, const KeyRef& ref) {
  return ref.schedule ? document.schedule[ref.entry] : document.config;
}

bool ParsePlain(const RecordLayout& layout, std::size_t field, const std::string& text,
                Value& value, std::string& error) {
  switch (TypeOf(layout, field)) {
    case Value::Type::Bool:
      if (text != "true" && text != "false") {
        error = "expects true or false";
        return false;
      }
      value = Value::Bool(text == "true");
      return true;
    case Value::Type::Int: {
      std::int64_t number = 0;
      if (!ParseNumber(text, number)) {
        error = "expects a number";
        return false;
      }
      value = Value::Int(number);
      return true;
    }
    case Value::Type::String:
      value = Value::String(text);
      return true;
    case Value::Type::List: {
      // Names joined by commas, as get prints them; blanks around them go.
      std::vector<std::string> items;
      std::size_t at = 0;
      // An empty text gives an empty list, while "Mon," gives "Mon" and an empty item, because
      // `at` may equal the size.
      while (at <= text.size() && !text.empty()) {
        std::size_t comma = text.find(',', at);
        if (comma == std::string::npos) comma = text.size();
        std::string item = text.substr(at, comma - at);
        item.erase(0, item.find_first_not_of(' '));
        // For an item of blanks the line above has emptied it, and npos + 1 wraps to 0 here, so
        // erase stays in range.
        item.erase(item.find_last_not_of(' ') + 1);
        items.push_back(item);
        at = comma + 1;
      }
      value = Value::List(std::move(items));
      return true;
    }
  }
  return false;
}

}  // namespace config
