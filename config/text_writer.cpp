/*
 * Builds the whole text by appending to one string from top to bottom, so the order of the calls
 * is the order of the file. WriteText chooses the tables, WriteFields and WriteRaw fill them, and
 * TomlValue picks the spelling of each value. A TOML key belongs to the nearest table header above
 * it, so each header must be appended before the fields it holds. Sections without bytes or
 * entries leave nothing behind, not even a header.
 */
#include "config/text_writer.h"

#include <algorithm>
#include <cstdio>

namespace config {
namespace {

constexpr const char* Heading =
    "# VARN's configuration as text. `varn-config import` writes it back into VARN.CFG and\n"
    "# SCHEDULE.DAT; bytes no field shows are kept under \"raw\" in hex, as they were.\n";

// Bytes of the schedule's tail per line: one entry each.
constexpr std::size_t TailLineLength = 115;

std::string BasicString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // Both characters would otherwise end the string or start an escape: A"B\C is written
    // "A\"B\\C".
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Paths read best without doubled backslashes: a literal string when the
// text has a backslash and no apostrophe.
std::string StringLiteral(const std::string& text) {
  // A TOML literal string knows no escapes, so an apostrophe inside would end it. C:\GECHO becomes
  // 'C:\GECHO', while C:\IT'S falls back to "C:\\IT'S".
  if (text.find('\\') != std::string::npos && text.find('\'') == std::string::npos) {
    return "'" + text + "'";
  }
  return BasicString(text);
}

std::string Key(const std::string& key) {
  for (char c : key) {
    const bool bare = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-';
    // One character outside the bare set is enough to quote the whole key, as TOML allows no
    // others unquoted.
    if (!bare) return BasicString(key);
  }
  return key;
}

void Comment(std::string& out, const char* text) {
  out += "# ";
  out += text;
  out += '\n';
}

// Writes the fields of the half-open range [from, to). Values and fields are matched by index
// alone, so the record must come from the same layout.
void WriteFields(std::string& out, const RecordLayout& layout, const Record& record,
                 std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    const Field& field = layout.fields[i];
    // A field without a value is left out together with its comment line.
    if (!record.values[i]) continue;
    Comment(out, field.comment);
    out += Key(field.key) + " = " + TomlValue(*record.values[i], field.hex) + "\n";
  }
}

void WriteRaw(std::string& out, const std::string& table, const char* where, const Record& record) {
  if (record.raw.empty()) return;
  out += "\n[" + table + "]\n";
  out += std::string("# bytes no field above shows, by offset in ") + where +
         ", in hex; kept as they were\n";
  for (const RawChunk& chunk : record.raw) {
    // The offset is written in decimal and serves as a bare key: bytes 0A FF at offset 18 give 18
    // = "0AFF".
    out += std::to_string(chunk.offset) + " = \"" + HexText(chunk.bytes, 0, chunk.bytes.size()) +
           "\"\n";
  }
}

}  // namespace

std::string HexText(const Bytes& bytes, std::size_t from, std::size_t to) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string text;
  // The subtraction is unsigned, so `from` must not exceed `to`; `to` may be at most the size of
  // `bytes`.
  text.reserve(2 * (to - from));
  for (std::size_t i = from; i < to; ++i) {
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 0x0F];
  }
  return text;
}

std::string TomlValue(const Value& value, bool hex) {
  switch (value.type) {
    case Value::Type::Bool:
      return value.flag ? "true" : "false";
    case Value::Type::Int: {
      if (!hex) return std::to_string(value.number);
      char text[24];
      // Pads to two digits but never cuts: 7 gives 0x07 and 0x171 stays 0x171. The longest result,
      // 16 digits with prefix and terminator, takes 19 of the 24 characters.
      std::snprintf(text, sizeof text, "0x%02llX", static_cast<unsigned long long>(value.number));
      return text;
    }
    case Value::Type::String:
      return StringLiteral(value.text);
    case Value::Type::List: {
      std::string text = "[";
      for (std::size_t i = 0; i < value.items.size(); ++i) {
        if (i > 0) text += ", ";
        text += BasicString(value.items[i]);
      }
      return text + "]";
    }
  }
  return "";
}

std::string PlainValue(const Value& value, bool hex) {
  switch (value.type) {
    case Value::Type::String:
      return value.text;
    case Value::Type::List: {
      std::string text;
      for (std::size_t i = 0; i < value.items.size(); ++i) {
        if (i > 0) text += ", ";
        text += value.items[i];
      }
      return text;
    }
    default:
      // Truth values and numbers have no quotes to drop, so both forms share one spelling.
      return TomlValue(value, hex);
  }
}

std::string WriteText(const Document& document) {
  const RecordLayout& config = ConfigLayout();
  const RecordLayout& schedule = ScheduleLayout();
  std::string out = Heading;

  out += "\n[config]\n";
  WriteFields(out, config, document.config, 0, config.paletteFrom);
  out += "\n[config.palette]\n";
  // paletteFrom splits the one field list in two: fields before it stand under [config], the rest
  // here.
  WriteFields(out, config, document.config, config.paletteFrom, config.fields.size());
  WriteRaw(out, "config.raw", "VARN.CFG", document.config);

  if (!document.hasSchedule) return out;
  out += "\n# SCHEDULE.DAT; without this table there is none\n[scheduleFile]\n";
  out += "# revision of its records, always 1\nrevision = 1\n";
  if (!document.scheduleTail.empty()) {
    out += "# bytes behind the entries (a partial entry, entries past the tenth), in hex\n";
    out += "tail = [\n";
    // Steps through the tail in slices, the last one shorter: 250 bytes give lines of 115, 115 and
    // 20. TOML permits the comma after the last one.
    for (std::size_t at = 0; at < document.scheduleTail.size(); at += TailLineLength) {
      const std::size_t end = std::min(document.scheduleTail.size(), at + TailLineLength);
      out += "  \"" + HexText(document.scheduleTail, at, end) + "\",\n";
    }
    out += "]\n";
  }
  for (const Record& entry : document.schedule) {
    out += "\n[[schedule]]\n";
    WriteFields(out, schedule, entry, 0, schedule.fields.size());
    // Must follow its own [[schedule]] at once: TOML attaches [schedule.raw] to the latest element
    // of that array.
    WriteRaw(out, "schedule.raw", "the entry", entry);
  }
  return out;
}

}  // namespace config
