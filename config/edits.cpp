#include "config/edits.h"

#include <cstddef>
#include <utility>

#include "config/keys.h"
#include "records/config_record.h"
#include "records/cp437_text.h"
#include "records/path_expand.h"
#include "records/schedule_record.h"
#include "records/value_rules.h"

namespace config {
namespace {

constexpr std::size_t WhenAt = offsetof(records::ScheduleRecord, whenRule);

std::uint16_t RuleAt(const Bytes& bytes) {
  return static_cast<std::uint16_t>(bytes[WhenAt] | (bytes[WhenAt + 1] << 8));
}

void PutRule(Bytes& bytes, std::uint16_t rule) {
  bytes[WhenAt] = static_cast<std::uint8_t>(rule & 0xFF);
  bytes[WhenAt + 1] = static_cast<std::uint8_t>(rule >> 8);
}

// The screens' rule for a text field's value, for the fields that have one.
struct TextRule {
  const char* key;
  std::string (*problem)(std::string_view cp437);
  bool directory;  // the Paths screen ends a directory with a backslash
};

constexpr TextRule ConfigRules[] = {
    {"logFilePath", records::PathProblem, false},
    {"gechoPath", records::PathProblem, true},
    {"reportsPath", records::PathProblem, true},
};
constexpr TextRule ScheduleRules[] = {
    {"reportName", records::ReportNameProblem, false},
    {"command", records::CommandProblem, false},
};

const TextRule* RuleOf(const KeyRef& ref) {
  const RecordLayout& layout = LayoutOf(ref);
  const std::string key = layout.fields[ref.field].key;
  if (ref.schedule) {
    for (const TextRule& rule : ScheduleRules)
      if (key == rule.key) return &rule;
  } else if (ref.field < layout.paletteFrom) {
    for (const TextRule& rule : ConfigRules)
      if (key == rule.key) return &rule;
  }
  return nullptr;
}

// "" when the value could have come from its screen; a directory gains its
// backslash on the way.
std::string FollowScreenRule(const KeyRef& ref, Value& value) {
  const TextRule* rule = RuleOf(ref);
  if (rule == nullptr || value.type != Value::Type::String) return "";
  const records::Cp437Result text = records::Utf8ToCp437(value.text);
  if (!text.error.empty()) return text.error;
  const std::string bytes(text.bytes.begin(), text.bytes.end());
  if (std::string problem = rule->problem(bytes); !problem.empty()) return problem;
  if (rule->directory) {
    char field[records::PathMaxLength + 2] = {};
    bytes.copy(field, sizeof field - 1);  // the rule has held it to PathMaxLength
    records::AddTrailingBackslash(field, records::PathMaxLength);
    value.text = field;  // name-field characters are ASCII
  }
  return "";
}

// The record's bytes without what lies behind the record (VARN.CFG from
// 512 on), for a value to be tried on.
Bytes TrialBytes(const RecordLayout& layout, const Record& record) {
  Record inside = record;
  std::erase_if(inside.raw, [&layout](const RawChunk& chunk) {
    return chunk.offset + chunk.bytes.size() > layout.size;
  });
  std::vector<BuildError> ignored;
  return BuildRecord(layout, inside, ignored, "");
}

std::string Apply(Document& document, const Change& change) {
  KeyRef ref;
  if (std::string error = ResolveKey(change.key, document, ref); !error.empty()) return error;
  const RecordLayout& layout = LayoutOf(ref);
  const Field& field = layout.fields[ref.field];
  Value value;
  std::string error;
  if (!ParsePlain(layout, ref.field, change.value, value, error)) return error;
  Record& record = RecordOf(document, ref);
  Bytes bytes = TrialBytes(layout, record);
  Bytes shown(layout.size);
  if (std::string message = field.Store(value, bytes.data(), shown.data()); !message.empty()) {
    return message;
  }
  if (std::string problem = FollowScreenRule(ref, value); !problem.empty()) return problem;
  if (!ref.schedule) {
    record.values[ref.field] = value;
    return "";
  }
  // A schedule's rule changes as the When screen changes it: a new kind is
  // stepped to (the weekdays go when the rule leaves weekly, a rule that
  // becomes weekly starts on Sunday), seven days make it daily.
  const std::string key = field.key;
  if (key == "when") {
    Bytes stepped = TrialBytes(layout, record);
    PutRule(stepped, records::StepToKind(RuleAt(stepped), records::KindOf(RuleAt(bytes))));
    bytes = std::move(stepped);
  } else if (key == "days") {
    PutRule(bytes, records::SettleWeekdays(RuleAt(bytes)));
  }
  record = Describe(layout, bytes.data(), bytes.size());
  return "";
}

}  // namespace

std::string ApplyChanges(Document& document, const std::vector<Change>& changes) {
  for (const Change& change : changes) {
    if (std::string error = Apply(document, change); !error.empty()) {
      return change.key + ": " + error;
    }
  }
  return "";
}

std::size_t AppendEntry(Document& document) {
  if (document.schedule.size() >= static_cast<std::size_t>(MaxTypedEntries)) return 0;
  const RecordLayout& layout = ScheduleLayout();
  document.hasSchedule = true;
  document.schedule.push_back(Describe(layout, layout.defaults, layout.size));
  return document.schedule.size();
}

bool RemoveEntry(Document& document, std::size_t number) {
  if (number < 1 || number > document.schedule.size()) return false;
  document.schedule.erase(document.schedule.begin() + static_cast<std::ptrdiff_t>(number - 1));
  if (document.schedule.empty()) {
    document.hasSchedule = false;
    document.scheduleTail.clear();
  }
  return true;
}

}  // namespace config
