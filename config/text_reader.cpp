/*
 * Reads a TOML text into a Document and lets BuildFiles turn that into the two files. The text
 * passes through ShieldText before toml++ parses it, so names and string values taken from the
 * tree go through Unshield. Reader then walks the tree and matches names against the record
 * layouts, noting each error with its position and going on where it can. A text that cannot be
 * parsed ends the work with one error. Otherwise the errors of structure and of values are
 * gathered, sorted by position and handed back together.
 */
#include "config/text_reader.h"

// Both settings must stand before the include to have an effect. Without exceptions toml::parse
// returns a result that Parse tests for failure, where it would otherwise throw.
#define TOML_EXCEPTIONS 0
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

#include <algorithm>
#include <charconv>

#include "config/toml_guard.h"
#include "records/schedule_record.h"

namespace config {
namespace {

Position At(const toml::source_region& region) {
  return {static_cast<int>(region.begin.line), static_cast<int>(region.begin.column)};
}

// How a field that takes a date or a time as a string writes it.
std::string StringForm(const std::string& key) {
  // The names are tried with their leading dot, so only a whole last part matches:
  // "schedule.2.lastRun" does, a key that merely ends in the same letters does not.
  const auto endsWith = [&key](std::string_view name) {
    return key.size() >= name.size() &&
           key.compare(key.size() - name.size(), name.size(), name) == 0;
  };
  if (endsWith(".notBefore")) return "\"HH:MM\"";
  if (endsWith(".lastRun")) return "\"YYYY-MM-DD\" or \"never\"";
  return "";
}

// Holds no state but the caller's list of errors, to which it only adds. The results go straight
// into the Document given to ReadDocument.
class Reader {
 public:
  explicit Reader(std::vector<TextError>& errors) : errors_(errors) {}

  void Error(const toml::source_region& where, const std::string& key, const std::string& text) {
    errors_.push_back({At(where), key.empty() ? text : key + ": " + text});
  }

  void ReadDocument(const toml::table& root, Document& document) {
    bool sawConfig = false;
    for (auto&& [key, node] : root) {
      const std::string name = Unshield(key.str());
      if (name == "config") {
        // Set before the type is tested: a config that is no table gets that one error and not
        // also the one about a missing table.
        sawConfig = true;
        if (const toml::table* table = Table(node, key, name)) ReadConfig(*table, document.config);
      } else if (name == "scheduleFile") {
        // Either scheduleFile or schedule is enough to say that the text describes a schedule
        // file, even one without entries.
        document.hasSchedule = true;
        document.scheduleAt = At(key.source());
        if (const toml::table* table = Table(node, key, name)) ReadScheduleFile(*table, document);
      } else if (name == "schedule") {
        document.hasSchedule = true;
        ReadEntries(node, key, document);
      } else {
        Error(key.source(), name, "unknown key; the text holds config, scheduleFile and schedule");
      }
    }
    if (!sawConfig) {
      // There is no place in the text to point at, so the error goes to its first character.
      errors_.push_back({{1, 1}, "the text has no [config] table; VARN.CFG is always described"});
    }
  }

 private:
  const toml::table* Table(const toml::node& node, const toml::key& key, const std::string& name) {
    const toml::table* table = node.as_table();
    if (table == nullptr) Error(key.source(), name, "must be a table");
    return table;
  }

  // The value of a field's line; none (and an error) for types no field takes.
  std::optional<Value> FieldValue(const toml::node& node, const std::string& key) {
    // Only sorts values by their TOML type. Whether the type and the value suit the field is left
    // to BuildFiles, so an integer for a field that takes a string passes here.
    if (const auto* b = node.as_boolean()) return Value::Bool(b->get());
    if (const auto* i = node.as_integer()) return Value::Int(i->get());
    if (const auto* s = node.as_string()) return Value::String(Unshield(s->get()));
    if (const toml::array* array = node.as_array()) {
      std::vector<std::string> items;
      for (const toml::node& item : *array) {
        const auto* s = item.as_string();
        if (s == nullptr) {
          Error(item.source(), key, "a list holds only strings");
          return std::nullopt;
        }
        items.push_back(Unshield(s->get()));
      }
      return Value::List(std::move(items));
    }
    // An unquoted 2024-01-01 is a TOML date and not a string. For a key such as
    // "schedule.1.lastRun" the error can then show the form to write; for other keys the general
    // error below follows.
    if (const std::string form = StringForm(key);
        !form.empty() && (node.is_date() || node.is_time() || node.is_date_time())) {
      Error(node.source(), key, "expects a string " + form);
      return std::nullopt;
    }
    Error(node.source(), key, "has a value of a type no field takes");
    return std::nullopt;
  }

  // The fields of `layout` from `from` to `to` that `table` names.
  void ReadFields(const toml::table& table, const RecordLayout& layout, std::size_t from,
                  std::size_t to, const std::string& prefix, Record& record,
                  const std::vector<std::string>& subtables) {
    for (auto&& [key, node] : table) {
      const std::string name = Unshield(key.str());
      // The caller reads these tables itself; without the skip they would be reported as unknown
      // keys.
      if (std::find(subtables.begin(), subtables.end(), name) != subtables.end()) continue;
      std::size_t index = from;
      while (index < to && name != layout.fields[index].key) ++index;
      // Reaching `to` means that no field in the range has the name. Since the range is limited, a
      // palette role written directly under config is unknown there although the layout has it.
      if (index == to) {
        Error(key.source(), prefix + name, UnknownKey(layout, from, to, name, node));
        continue;
      }
      record.values[index] = FieldValue(node, prefix + name);
      // Kept even when FieldValue found no usable value, so the field's place in the text is known
      // either way.
      record.at[index] = At(node.source());
    }
  }

  // A name with a dot written bare is read as a table of the part before
  // the dot: when the two parts make a field's name, the text says to quote it.
  static std::string UnknownKey(const RecordLayout& layout, std::size_t from, std::size_t to,
                                const std::string& name, const toml::node& node) {
    // The dotted name x.y = 1 arrives as a table x whose first key is y. Joined again as "x.y" it
    // is looked up in the same range of fields; only the first key of the table is tried.
    const toml::table* table = node.as_table();
    if (table == nullptr || table->empty()) return "unknown key";
    const std::string dotted = name + "." + Unshield(table->begin()->first.str());
    for (std::size_t index = from; index < to; ++index) {
      if (dotted == layout.fields[index].key) {
        return "unknown key; a name with a dot is written in quotes: \"" + dotted + "\" = ...";
      }
    }
    return "unknown key";
  }

  void ReadRaw(const toml::node& node, const toml::key& rawKey, const std::string& prefix,
               Record& record) {
    const toml::table* table = Table(node, rawKey, prefix + "raw");
    if (table == nullptr) return;
    for (auto&& [key, value] : *table) {
      const std::string name = Unshield(key.str());
      const std::string full = prefix + "raw." + name;
      // Signs, spaces and hex digits are refused, while leading zeros pass: "007" is offset 7.
      const bool digits =
          !name.empty() && name.size() <= 9 &&
          std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
      if (!digits) {
        Error(key.source(), full, "raw bytes are keyed by their offset in decimal");
        continue;
      }
      const auto* text = value.as_string();
      Bytes bytes;
      if (text == nullptr || !Hex(text->get(), bytes)) {
        Error(value.source(), full, "expects the bytes as a string of hex digit pairs");
        continue;
      }
      // At most nine digits: the offset always fits, nothing is cut or thrown.
      std::size_t offset = 0;
      std::from_chars(name.data(), name.data() + name.size(), offset);
      record.raw.push_back({offset, std::move(bytes), At(value.source())});
    }
    // The table gives its keys in the order of text, where "10" stands before "9". Sorting by
    // number puts the chunks in the order of their offsets in the record.
    std::sort(record.raw.begin(), record.raw.end(),
              [](const RawChunk& a, const RawChunk& b) { return a.offset < b.offset; });
  }

  // Appends to bytes without clearing it, which lets the lines of a tail join into one run. "0a1F"
  // adds 10 and 31. A bad pair returns false with the pairs before it already added, so callers
  // must report an error then. An empty text is refused too.
  static bool Hex(std::string_view text, Bytes& bytes) {
    if (text.empty() || text.size() % 2 != 0) return false;
    const auto digit = [](char c) {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      return -1;
    };
    for (std::size_t i = 0; i < text.size(); i += 2) {
      const int high = digit(text[i]), low = digit(text[i + 1]);
      if (high < 0 || low < 0) return false;
      bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return true;
  }

  void ReadConfig(const toml::table& table, Record& record) {
    const RecordLayout& layout = ConfigLayout();
    // One layout holds all config fields, with those of the palette from paletteFrom on. This call
    // covers the part before them and the loop below reads the two tables it skipped.
    ReadFields(table, layout, 0, layout.paletteFrom, "", record, {"palette", "raw"});
    for (auto&& [key, node] : table) {
      const std::string name = Unshield(key.str());
      if (name == "palette") {
        if (const toml::table* palette = Table(node, key, name)) {
          ReadFields(*palette, layout, layout.paletteFrom, layout.fields.size(), "palette.", record,
                     {});
        }
      } else if (name == "raw") {
        ReadRaw(node, key, "", record);
      }
    }
  }

  void ReadScheduleFile(const toml::table& table, Document& document) {
    for (auto&& [key, node] : table) {
      const std::string name = Unshield(key.str());
      const std::string full = "scheduleFile." + name;
      if (name == "revision") {
        const auto* revision = node.as_integer();
        // The revision is only compared and not stored. Leaving it out is no error.
        if (revision == nullptr || revision->get() != records::ScheduleRevision) {
          Error(node.source(), full, "must be 1; other revisions are varn-update's business");
        }
      } else if (name == "tail") {
        const toml::array* lines = node.as_array();
        if (lines == nullptr) {
          Error(node.source(), full, "expects a list of hex strings");
          continue;
        }
        document.tailAt = At(node.source());
        for (const toml::node& line : *lines) {
          const auto* text = line.as_string();
          // Each line adds its bytes behind those of the lines before, so the order of the list is
          // the order in the file. After a bad line the rest are still read to find further
          // errors.
          if (text == nullptr || !Hex(text->get(), document.scheduleTail)) {
            Error(line.source(), full, "expects the bytes as strings of hex digit pairs");
          }
        }
      } else {
        Error(key.source(), full, "unknown key; scheduleFile holds revision and tail");
      }
    }
  }

  void ReadEntries(const toml::node& node, const toml::key& key, Document& document) {
    const toml::array* entries = node.as_array();
    if (entries == nullptr) {
      Error(key.source(), "schedule", "must be an array of tables, [[schedule]]");
      return;
    }
    const RecordLayout& layout = ScheduleLayout();
    for (const toml::node& item : *entries) {
      // Numbered from 1 by the entries stored so far. This stays in step with the text because an
      // item that is no table ends the loop instead of being passed over.
      const std::string prefix = "schedule." + std::to_string(document.schedule.size() + 1) + ".";
      // Tested before the item is read: the item after the last permitted one gives a single
      // error, and the rest are not looked at.
      if (document.schedule.size() == MaxTypedEntries) {
        Error(item.source(), "schedule",
              "more than ten entries; VARNCFG reads only ten (bytes past them go in "
              "scheduleFile.tail)");
        return;
      }
      const toml::table* entry = item.as_table();
      if (entry == nullptr) {
        Error(item.source(), "schedule", "each entry must be a table");
        return;
      }
      // ReadFields assigns by index, so the record must already have a place for each field of the
      // layout. Fields the text does not name keep their empty state.
      Record record = EmptyRecord(layout);
      ReadFields(*entry, layout, 0, layout.fields.size(), prefix, record, {"raw"});
      for (auto&& [k, v] : *entry) {
        if (k.str() == "raw") ReadRaw(v, k, prefix, record);
      }
      document.schedule.push_back(std::move(record));
    }
  }

  std::vector<TextError>& errors_;
};

// Orders by line, then by column. Two errors at the same place count as equal, as a sort needs.
bool Earlier(const TextError& a, const TextError& b) {
  return a.at.line != b.at.line ? a.at.line < b.at.line : a.at.column < b.at.column;
}

}  // namespace

namespace {

// A time or date written bare where a field takes a string ("06:00" is
// no TOML time, "2024-01-01" a TOML date): the error says to quote it, at
// the value.
void BareDateOrTime(std::string_view text, TextError& error) {
  // Moves start past one line break for each line before the error. If the text has fewer lines,
  // the parser's own message is left as it is.
  std::size_t start = 0;
  for (int line = 1; line < error.at.line && start != std::string_view::npos; ++line) {
    start = text.find('\n', start);
    if (start != std::string_view::npos) ++start;
  }
  if (start == std::string_view::npos) return;
  // On a last line without a line break find gives npos; the length is then far too large, and
  // substr cuts it to the end of the text.
  const std::string_view line = text.substr(start, text.find('\n', start) - start);
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return;
  std::string_view key = line.substr(0, equals);
  key.remove_prefix(std::min(key.find_first_not_of(" \t"), key.size()));
  // When nothing but blanks stands before the equals sign, find_last_not_of gives npos, and adding
  // 1 wraps it to 0, so the key becomes empty and matches no field.
  key.remove_suffix(key.size() - std::min(key.find_last_not_of(" \t") + 1, key.size()));
  const std::size_t value = line.find_first_not_of(" \t", equals + 1);
  // Only a value that starts with a digit can be a bare date or time. A quoted one starts with a
  // quotation mark and keeps the parser's message.
  if (value == std::string_view::npos || line[value] < '0' || line[value] > '9') return;
  for (const char* field : {"notBefore", "lastRun"}) {
    if (key != field) continue;
    error.message =
        std::string(field) + ": expects a string " + StringForm(std::string(".") + field);
    // Columns count from 1 and value from 0. In "notBefore = 06:00" value is 12, so the error
    // points at column 13, where the 0 stands.
    error.at.column = static_cast<int>(value) + 1;
  }
}

// False when the text is no TOML at all; otherwise its document, and the
// errors of its structure in `errors`.
bool Parse(std::string_view text, Document& document, std::vector<TextError>& errors) {
  document = Document{};
  // The config record is prepared even if the text turns out to have no config table, as
  // BuildFiles is run on the document in that case too.
  document.config = EmptyRecord(ConfigLayout());
  const Shielded shielded = ShieldText(text);
  if (!shielded.ok) {
    errors.push_back({{shielded.line, shielded.column}, shielded.message});
    return false;
  }
  toml::parse_result result = toml::parse(shielded.text);
  if (!result) {
    const toml::parse_error& error = result.error();
    TextError named{At(error.source()), Unshield(error.description())};
    // Gets the text as written and not the shielded one, because it looks for the key and the
    // value in the user's own line.
    BareDateOrTime(text, named);
    errors.push_back(named);
    return false;
  }
  Reader reader(errors);
  reader.ReadDocument(result.table(), document);
  // True even if the reader noted errors; the caller has to look at the list as well.
  return true;
}

}  // namespace

bool FilesFromText(std::string_view text, Files& files, std::vector<TextError>& errors) {
  // A byte order mark, as some editors write one, is no part of the text.
  constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
  // substr shortens itself to a text of fewer than three bytes, so a short or empty one simply
  // does not match. The mark is cut before parsing, so columns on the first line count from behind
  // it.
  if (text.substr(0, ByteOrderMark.size()) == ByteOrderMark)
    text.remove_prefix(ByteOrderMark.size());
  Document document;
  if (!Parse(text, document, errors)) return false;
  // The values are checked even when the structure has errors, so that one
  // run names every error.
  std::vector<BuildError> built;
  // The result is not needed: its errors join those of the structure, and the common list decides
  // at the end. The files are fit for use only when this function returns true.
  BuildFiles(document, files, built);
  for (const BuildError& e : built) {
    errors.push_back({e.at, e.key.empty() ? e.message : e.key + ": " + e.message});
  }
  // Stable, so of two errors at the same place the one about the structure, which was added first,
  // stays in front.
  std::stable_sort(errors.begin(), errors.end(), Earlier);
  return errors.empty();
}

}  // namespace config
