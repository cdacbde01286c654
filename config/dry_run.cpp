/*
 * Lists the differences between two states of the files, those of VARN.CFG first and those of
 * SCHEDULE.DAT after them. DescribeChanges turns the bytes into Documents and lets Differ compare
 * them record by record, so changes appear under the keys of the fields. A file that is new,
 * removed or replaced from an unusable state gets one line instead of a comparison, though the
 * entries of a new schedule are still listed as added.
 */
#include "config/dry_run.h"

#include <map>

#include "config/text_writer.h"
#include "records/bare_name.h"
#include "records/config_record.h"
#include "records/schedule_record.h"

namespace config {
namespace {

// Printed for a field whose bytes form no valid value and so appear among the raw chunks instead.
constexpr const char* NoValue = "(raw)";
constexpr const char* NoBytes = "(none)";

std::string Hex(const Bytes& bytes) { return HexText(bytes, 0, bytes.size()); }

std::string Shown(const std::optional<Value>& value, const Field& field) {
  return value ? PlainValue(*value, field.hex) : NoValue;
}

class Differ {
 public:
  // Values are matched by field index, so both records must have been made from `layout`.
  void Records(const RecordLayout& layout, const Record& old, const Record& now,
               const std::string& prefix) {
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
      const Field& field = layout.fields[i];
      if (old.values[i] == now.values[i]) continue;
      Line(prefix + FieldKey(layout, i), Shown(old.values[i], field), Shown(now.values[i], field));
    }
    // Keyed by offset, so that old and new chunks at the same place share one line and the lines
    // come in order of offset.
    std::map<std::size_t, std::pair<std::string, std::string>> raw;
    for (const RawChunk& chunk : old.raw) raw[chunk.offset] = {Hex(chunk.bytes), NoBytes};
    for (const RawChunk& chunk : now.raw) {
      // try_emplace adds a pair only where the old record has no chunk; otherwise just the new
      // half is filled in. An old chunk with no new partner keeps "(none)" as its new half.
      auto [it, added] = raw.try_emplace(chunk.offset, NoBytes, Hex(chunk.bytes));
      if (!added) it->second.second = Hex(chunk.bytes);
    }
    for (const auto& [offset, texts] : raw) {
      if (texts.first != texts.second) {
        Line(prefix + "raw." + std::to_string(offset), texts.first, texts.second);
      }
    }
  }

  void Line(const std::string& key, const std::string& old, const std::string& now) {
    lines.push_back(key + ": " + old + " -> " + now);
  }

  std::vector<std::string> lines;
};

}  // namespace

std::vector<std::string> DescribeChanges(const Files& old, bool configExists, const Files& now) {
  Differ differ;
  const std::string config = records::ConfigFileName, schedule = records::ScheduleFileName;
  // Describing reads a whole record, so `now` must hold a complete VARN.CFG.
  const Document next = DescribeFiles(now.config, now.schedule);
  if (!configExists) {
    differ.lines.push_back(config + ": made");
  } else if (!UsableConfig(old.config)) {
    differ.lines.push_back(config + ": written over");
  } else if (old.config != now.config) {
    const Document before = DescribeFiles(old.config, std::nullopt);
    differ.Records(ConfigLayout(), before.config, next.config, "");
  }
  // Two absent files compare equal as well, so past this point at least one side has a schedule.
  if (old.schedule == now.schedule) return differ.lines;
  if (!now.schedule) {
    differ.lines.push_back(schedule + ": removed");
    return differ.lines;
  }
  // Stays empty when the file is made or written over, which makes the loops below list each new
  // entry as added.
  Document before;
  if (!old.schedule) {
    differ.lines.push_back(schedule + ": made");
  } else if (!ScheduleInScope(old.schedule)) {
    differ.lines.push_back(schedule + ": written over");
  } else {
    // DescribeFiles needs a configuration of full size; a zeroed one will do, because only the
    // schedule half of the result is used.
    before = DescribeFiles(Bytes(records::ConfigSize), old.schedule);
  }
  // Entries are matched by position, not by content. Removing the first of three different entries
  // shows as changes to 1 and 2 and the removal of 3.
  const std::size_t common = std::min(before.schedule.size(), next.schedule.size());
  for (std::size_t n = 0; n < common; ++n) {
    differ.Records(ScheduleLayout(), before.schedule[n], next.schedule[n],
                   "schedule." + std::to_string(n + 1) + ".");
  }
  // At most one of the two loops runs, as `common` equals the shorter list's length.
  for (std::size_t n = common; n < before.schedule.size(); ++n) {
    differ.lines.push_back("schedule." + std::to_string(n + 1) + ": removed");
  }
  for (std::size_t n = common; n < next.schedule.size(); ++n) {
    differ.lines.push_back("schedule." + std::to_string(n + 1) + ": added");
  }
  if (before.scheduleTail != next.scheduleTail) {
    differ.Line("scheduleFile.tail",
                before.scheduleTail.empty() ? NoBytes : Hex(before.scheduleTail),
                next.scheduleTail.empty() ? NoBytes : Hex(next.scheduleTail));
  }
  return differ.lines;
}

}  // namespace config
