#include "config/fields.h"

#include <array>
#include <bit>
#include <cstdio>
#include <cstring>

#include "records/config_record.h"
#include "records/cp437_text.h"
#include "records/palette_roles.h"
#include "records/schedule_record.h"
#include "records/value_rules.h"

namespace config {
namespace {

using Shown = std::optional<Value>;

std::uint16_t Get16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t Get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
// Writes the bits of `mask` from `value` and marks them shown.
void PutBits(std::uint8_t* record, std::uint8_t* shown, std::size_t offset, std::size_t width,
             std::uint32_t value, std::uint32_t mask) {
  for (std::size_t i = 0; i < width; ++i) {
    const auto m = static_cast<std::uint8_t>(mask >> (8 * i));
    const auto v = static_cast<std::uint8_t>(value >> (8 * i));
    record[offset + i] = static_cast<std::uint8_t>((record[offset + i] & ~m) | (v & m));
    shown[offset + i] |= m;
  }
}

std::string Range(std::int64_t min, std::int64_t max) {
  return "must be " + std::to_string(min) + " to " + std::to_string(max);
}

int IndexOf(const char* const* names, int count, const std::string& name) {
  for (int i = 0; i < count; ++i) {
    if (name == names[i]) return i;
  }
  return -1;
}

std::string NameChoices(const char* const* names, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += i + 1 == count ? " or " : ", ";
    text += std::string("\"") + names[i] + "\"";
  }
  return text;
}

// Texts: NUL-terminated in a slot of Width bytes.
template <std::size_t Offset, std::size_t Width>
Shown ShowText(const std::uint8_t* r) {
  const void* nul = std::memchr(r + Offset, 0, Width);
  if (nul == nullptr) return std::nullopt;
  const auto length =
      static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - (r + Offset));
  return Value::String(records::Cp437ToUtf8(r + Offset, length));
}

template <std::size_t Offset, std::size_t Width>
std::string StoreText(const Value& v, std::uint8_t* r, std::uint8_t* shown) {
  if (v.type != Value::Type::String) return "expects a string";
  records::Cp437Result text = records::Utf8ToCp437(v.text);
  if (!text.error.empty()) return text.error;
  if (text.bytes.size() > Width - 1) {
    return "is " + std::to_string(text.bytes.size()) + " characters long; at most " +
           std::to_string(Width - 1) + " fit";
  }
  std::memset(r + Offset, 0, Width);
  if (!text.bytes.empty()) std::memcpy(r + Offset, text.bytes.data(), text.bytes.size());
  std::memset(shown + Offset, 0xFF, text.bytes.size() + 1);
  return "";
}

// A byte that is 0 (false) or 1 (true).
template <std::size_t Offset>
Shown ShowFlagByte(const std::uint8_t* r) {
  if (r[Offset] > 1) return std::nullopt;
  return Value::Bool(r[Offset] == 1);
}

template <std::size_t Offset>
std::string StoreFlagByte(const Value& v, std::uint8_t* r, std::uint8_t* shown) {
  if (v.type != Value::Type::Bool) return "expects true or false";
  PutBits(r, shown, Offset, 1, v.flag ? 1 : 0, 0xFF);
  return "";
}

// One bit of a byte, as true or false.
template <std::size_t Offset, std::uint8_t Bit>
Shown ShowBit(const std::uint8_t* r) {
  return Value::Bool((r[Offset] & Bit) != 0);
}

template <std::size_t Offset, std::uint8_t Bit>
std::string StoreBit(const Value& v, std::uint8_t* r, std::uint8_t* shown) {
  if (v.type != Value::Type::Bool) return "expects true or false";
  PutBits(r, shown, Offset, 1, v.flag ? Bit : 0, Bit);
  return "";
}

// A byte of any value.
template <std::size_t Offset>
Shown ShowByte(const std::uint8_t* r) {
  return Value::Int(r[Offset]);
}

template <std::size_t Offset>
std::string StoreByte(const Value& v, std::uint8_t* r, std::uint8_t* shown) {
  if (v.type != Value::Type::Int) return "expects a number";
  if (v.number < 0 || v.number > 255) return Range(0, 255);
  PutBits(r, shown, Offset, 1, static_cast<std::uint32_t>(v.number), 0xFF);
  return "";
}

// A number from Min to Max.
template <std::size_t Offset, int Min, int Max>
Shown ShowNumber(const std::uint8_t* r) {
  if (r[Offset] < Min || r[Offset] > Max) return std::nullopt;
  return Value::Int(r[Offset]);
}

template <std::size_t Offset, int Min, int Max>
std::string StoreNumber(const Value& v, std::uint8_t* r, std::uint8_t* shown) {
  if (v.type != Value::Type::Int) return "expects a number";
  if (v.number < Min || v.number > Max) return Range(Min, Max);
  PutBits(r, shown, Offset, 1, static_cast<std::uint32_t>(v.number), 0xFF);
  return "";
}

// An areatag width: 0 for auto-adjust, else MinAreatagWidth to MaxAreatagWidth.
bool WidthAllowed(std::int64_t w) {
  return w == records::AutoAreatagWidth ||
         (w >= records::MinAreatagWidth && w <= records::MaxAreatagWidth);
}

template <std::size_t Offset>
Shown ShowWidth(const std::uint8_t* r) {
  if (!WidthAllowed(r[Offset])) return std::nullopt;
  return Value::Int(r[Offset]);
}

template <std::size_t Offset>
std::string StoreWidth(const Value& v, std::uint8_t* r, std::uint8_t* shown) {
  if (v.type != Value::Type::Int) return "expects a number";
  if (!WidthAllowed(v.number)) return "must be 0 (auto-adjust) or 18 to 50";
  PutBits(r, shown, Offset, 1, static_cast<std::uint32_t>(v.number), 0xFF);
  return "";
}

// A byte that indexes a table of names.
template <std::size_t Offset, std::uint8_t Mask, const char* const* Names, int Count>
Shown ShowName(const std::uint8_t* r) {
  const int index = (r[Offset] & Mask) >> std::countr_zero(Mask);
  if (index >= Count) return std::nullopt;
  return Value::String(Names[index]);
}

template <std::size_t Offset, std::uint8_t Mask, const char* const* Names, int Count>
std::string StoreName(const Value& v, std::uint8_t* r, std::uint8_t* shown) {
  if (v.type != Value::Type::String) return "expects a string";
  const int index = IndexOf(Names, Count, v.text);
  if (index < 0) return "must be " + NameChoices(Names, Count);
  PutBits(r, shown, Offset, 1, static_cast<std::uint32_t>(index) << std::countr_zero(Mask), Mask);
  return "";
}

constexpr const char* LogLevelNames[2] = {"Normal", "Verbose"};

// --- the schedule record ---------------------------------------------------

constexpr std::size_t GroupsAt = offsetof(records::ScheduleRecord, groupSet);
constexpr std::uint32_t GroupBits = records::AllGroups;

Shown ShowGroups(const std::uint8_t* r) {
  const std::uint32_t set = Get32(r + GroupsAt);
  std::string text;
  for (int i = 0; i < records::GroupCount; ++i) {
    if (set & (1u << i)) text += static_cast<char>('A' + i);
  }
  if (set & records::GroupAutorequested) text += '?';
  return Value::String(text);
}

std::string StoreGroups(const Value& v, std::uint8_t* r, std::uint8_t* shown) {
  if (v.type != Value::Type::String) return "expects a string of group letters";
  std::uint32_t set = 0;
  for (char c : v.text) {
    std::uint32_t bit;
    if (c >= 'A' && c <= 'Z') {
      bit = 1u << (c - 'A');
    } else if (c == '?') {
      bit = records::GroupAutorequested;
    } else {
      return "holds only the group letters A to Z and ? (autorequested areas)";
    }
    if (set & bit) return std::string("names group ") + c + " twice";
    set |= bit;
  }
  PutBits(r, shown, GroupsAt, 4, set, GroupBits);
  return "";
}

constexpr std::size_t TypeAt = offsetof(records::ScheduleRecord, typeAndOptions);

Shown ShowReportType(const std::uint8_t* r) {
  const unsigned type = Get16(r + TypeAt) & records::TypeMask;
  if (std::popcount(type) != 1 || type > 0x80) return std::nullopt;
  return Value::String(records::ReportTypeNames[std::countr_zero(type)]);
}

std::string StoreReportType(const Value& v, std::uint8_t* r, std::uint8_t* shown) {
  if (v.type != Value::Type::String) return "expects a string";
  const int index = IndexOf(records::ReportTypeNames, records::ReportTypeCount, v.text);
  if (index < 0)
    return "must be " + NameChoices(records::ReportTypeNames, records::ReportTypeCount);
  PutBits(r, shown, TypeAt, 2, 1u << index, records::TypeMask);
  return "";
}

// A list of names, one bit each from bit `First` on.
std::vector<std::string> BitNames(unsigned bits, const char* const* names, int count) {
  std::vector<std::string> list;
  for (int i = 0; i < count; ++i) {
    if (bits & (1u << i)) list.emplace_back(names[i]);
  }
  return list;
}

std::string NameBits(const Value& v, const char* const* names, int count, unsigned& bits) {
  if (v.type != Value::Type::List) return "expects a list of names";
  bits = 0;
  for (const std::string& item : v.items) {
    const int index = IndexOf(names, count, item);
    if (index < 0) return "\"" + item + "\" is none of " + NameChoices(names, count);
    if (bits & (1u << index)) return "names \"" + item + "\" twice";
    bits |= 1u << index;
  }
  return "";
}

Shown ShowOptions(const std::uint8_t* r) {
  const unsigned bits = (Get16(r + TypeAt) & records::OptionMask) >> records::FirstOptionBit;
  return Value::List(BitNames(bits, records::OptionNames, records::OptionCount));
}

std::string StoreOptions(const Value& v, std::uint8_t* r, std::uint8_t* shown) {
  unsigned bits = 0;
  std::string error = NameBits(v, records::OptionNames, records::OptionCount, bits);
  if (!error.empty()) return error;
  PutBits(r, shown, TypeAt, 2, bits << records::FirstOptionBit, records::OptionMask);
  return "";
}

constexpr std::size_t WhenAt = offsetof(records::ScheduleRecord, whenRule);
constexpr std::uint16_t KindBits = records::WhenDaily | records::WhenMonthly | records::WhenYearly;
constexpr std::uint16_t RuleBits = KindBits | records::WhenWeekdayMask;
constexpr const char* KindNames[4] = {"Daily", "Weekly", "Monthly", "Yearly"};
constexpr std::uint16_t KindValues[4] = {records::WhenDaily, 0, records::WhenMonthly,
                                         records::WhenYearly};

// The kind of a rule as it is stored by VARNCFG (one kind bit alone, or
// weekdays alone), or -1.
int RuleKind(std::uint16_t rule) {
  rule &= RuleBits;
  if ((rule & KindBits) == 0) return 1;
  for (int kind : {0, 2, 3}) {
    if (rule == KindValues[kind]) return kind;
  }
  return -1;
}

Shown ShowWhen(const std::uint8_t* r) {
  const int kind = RuleKind(Get16(r + WhenAt));
  if (kind < 0) return std::nullopt;
  return Value::String(KindNames[kind]);
}

std::string StoreWhen(const Value& v, std::uint8_t* r, std::uint8_t* shown) {
  if (v.type != Value::Type::String) return "expects a string";
  const int kind = IndexOf(KindNames, 4, v.text);
  if (kind < 0) return "must be " + NameChoices(KindNames, 4);
  // A weekly rule starts without days; its days follow.
  PutBits(r, shown, WhenAt, 2, KindValues[kind], RuleBits);
  return "";
}

Shown ShowDays(const std::uint8_t* r) {
  const std::uint16_t rule = Get16(r + WhenAt);
  if (RuleKind(rule) != 1) return std::nullopt;
  return Value::List(BitNames(rule & records::WhenWeekdayMask, records::WeekdayNames, 7));
}

std::string StoreDays(const Value& v, std::uint8_t* r, std::uint8_t* shown) {
  unsigned bits = 0;
  std::string error = NameBits(v, records::WeekdayNames, 7, bits);
  if (!error.empty()) return error;
  if (RuleKind(Get16(r + WhenAt)) != 1) {
    if (bits == 0) return "";
    return "applies only to a rule whose `when` is \"Weekly\"";
  }
  PutBits(r, shown, WhenAt, 2, bits, records::WhenWeekdayMask);
  return "";
}

constexpr std::size_t NotBeforeAt = offsetof(records::ScheduleRecord, notBefore);

Shown ShowNotBefore(const std::uint8_t* r) {
  const int minute = r[NotBeforeAt], hour = r[NotBeforeAt + 1];
  if (hour > 23 || minute > 59) return std::nullopt;
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", hour, minute);
  return Value::String(text);
}

bool Digits(const std::string& s, std::size_t at, std::size_t count, int& number) {
  number = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
    number = number * 10 + (s[i] - '0');
  }
  return true;
}

std::string StoreNotBefore(const Value& v, std::uint8_t* r, std::uint8_t* shown) {
  int hour, minute;
  if (v.type != Value::Type::String || v.text.size() != 5 || v.text[2] != ':' ||
      !Digits(v.text, 0, 2, hour) || !Digits(v.text, 3, 2, minute)) {
    return "expects a time written \"HH:MM\"";
  }
  if (hour > 23) return "hour " + Range(0, 23);
  if (minute > 59) return "minute " + Range(0, 59);
  PutBits(r, shown, NotBeforeAt, 2, static_cast<std::uint32_t>(minute | (hour << 8)), 0xFFFF);
  return "";
}

constexpr std::size_t LastRunAt = offsetof(records::ScheduleRecord, lastRun);
constexpr const char* Never = "never";

Shown ShowLastRun(const std::uint8_t* r) {
  const int year = Get16(r + LastRunAt), day = r[LastRunAt + 2], month = r[LastRunAt + 3];
  if (year == 0) return Value::String(Never);
  // Only a day of the calendar is shown; any other bytes travel raw.
  if (!records::IsCalendarDate(year, month, day)) return std::nullopt;
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return Value::String(text);
}

std::string StoreLastRun(const Value& v, std::uint8_t* r, std::uint8_t* shown) {
  if (v.type == Value::Type::String && v.text == Never) {
    // Day and month of a schedule that never ran keep whatever they hold.
    PutBits(r, shown, LastRunAt, 2, 0, 0xFFFF);
    return "";
  }
  int year, month, day;
  if (v.type != Value::Type::String || v.text.size() != 10 || v.text[4] != '-' ||
      v.text[7] != '-' || !Digits(v.text, 0, 4, year) || !Digits(v.text, 5, 2, month) ||
      !Digits(v.text, 8, 2, day)) {
    return "expects a date written \"YYYY-MM-DD\", or \"never\"";
  }
  if (year < 1) return "year " + Range(1, 9999);
  if (month < 1 || month > 12) return "month " + Range(1, 12);
  if (day < 1 || day > 31) return "day " + Range(1, 31);
  if (!records::IsCalendarDate(year, month, day)) return "is no day of the calendar";
  PutBits(r, shown, LastRunAt, 4,
          static_cast<std::uint32_t>(year) | (static_cast<std::uint32_t>(day) << 16) |
              (static_cast<std::uint32_t>(month) << 24),
          0xFFFFFFFF);
  return "";
}

// --- the tables ------------------------------------------------------------

using records::ConfigRecord;
using records::ScheduleRecord;

#define OFFSET(record, field) offsetof(record, field), sizeof(record::field)

template <std::size_t I>
constexpr Field PaletteField(const char* comment) {
  constexpr std::size_t at = offsetof(ConfigRecord, palette) + I;
  return {records::PaletteRoleNames[I], comment, at, 1, ShowByte<at>, StoreByte<at>, true};
}

constexpr std::size_t LogFlagsAt = offsetof(ConfigRecord, logFlags);
constexpr std::size_t StyleAt = offsetof(ConfigRecord, logFileStyle);

const Field ConfigFields[] = {
    {"logFilePath",
     "path and name of the log file, at most 79 characters (VARNCFG's editor takes 65)",
     OFFSET(ConfigRecord, logFilePath), ShowText<90, 80>, StoreText<90, 80>},
    {"gechoPath", "GEcho's system directory, at most 65 characters; may hold %NAME% references",
     OFFSET(ConfigRecord, gechoPath), ShowText<170, 66>, StoreText<170, 66>},
    {"reportsPath", "directory for the reports, at most 65 characters",
     OFFSET(ConfigRecord, reportsPath), ShowText<236, 66>, StoreText<236, 66>},
    {"keepSummaryLog", "keep SUMMARY.LOG when VARN has finished: true or false",
     OFFSET(ConfigRecord, keepSummaryLog), ShowFlagByte<368>, StoreFlagByte<368>},
    {"logLevel", "logging: \"Normal\" or \"Verbose\"", LogFlagsAt, 1,
     ShowName<LogFlagsAt, records::VerboseLog, LogLevelNames, 2>,
     StoreName<LogFlagsAt, records::VerboseLog, LogLevelNames, 2>},
    {"logFileStyle",
     "style of the log file: \"FrontDoor\", \"Binkley\", \"QuickBBS\" or \"D'Bridge\"", StyleAt, 1,
     ShowName<StyleAt, 0xFF, records::LogFileStyleNames, records::LogStyleCount>,
     StoreName<StyleAt, 0xFF, records::LogFileStyleNames, records::LogStyleCount>},
    {"openedBySetup", "set by VARNCFG on every start", LogFlagsAt, 1,
     ShowBit<LogFlagsAt, records::OpenedBySetup>, StoreBit<LogFlagsAt, records::OpenedBySetup>},
    {"importPreset", "set to 60 by the GEcho import; neither shown nor edited by VARNCFG",
     OFFSET(ConfigRecord, importPreset), ShowByte<370>, StoreByte<370>},
    {"configAreatagWidth",
     "areatag column width that varn-update copies into every schedule: 0 auto-adjust, else 18 to "
     "50",
     OFFSET(ConfigRecord, configAreatagWidth), ShowWidth<394>, StoreWidth<394>},
    PaletteField<0>("the character that fills the work area, in code page 437"),
    PaletteField<1>("colour of the work area"),
    PaletteField<2>("colour of the frame of the header rows"),
    PaletteField<3>("colour of the text of the header rows"),
    PaletteField<4>("colour of the line above the help line"),
    PaletteField<5>("colour of the help line's text"),
    PaletteField<6>("colour of the help line's highlighted words"),
    PaletteField<7>("colour of the frame of message boxes"),
    PaletteField<8>("colour of the text of message boxes"),
    PaletteField<9>("stored and editable, not drawn"),
    PaletteField<10>("stored and editable, not drawn"),
    PaletteField<11>("stored and editable, not drawn"),
    PaletteField<12>("stored and editable, not drawn"),
    PaletteField<13>("colour of the frame of the active window"),
    PaletteField<14>("colour of window titles"),
    PaletteField<15>("colour of the frame of a window with another window over it"),
    PaletteField<16>("colour of the inside of windows and their labels"),
    PaletteField<17>("colour of disabled menu entries"),
    PaletteField<18>("colour of the marks of chosen groups and days"),
    PaletteField<19>("colour of the values beside labels"),
    PaletteField<20>("colour of the highlight bar"),
    PaletteField<21>("colour of a field while it is edited"),
};

constexpr std::size_t FirstPaletteField = 9;

const Field ScheduleFields[] = {
    {"reportName",
     "report file name, at most 15 characters, upper case; macros @@ @DNU @WNU @MNU @MNA @YR2 @YR4",
     OFFSET(ScheduleRecord, reportName), ShowText<0, 16>, StoreText<0, 16>},
    {"groups", "GEcho groups included: the letters A to Z, and ? for autorequested areas",
     OFFSET(ScheduleRecord, groupSet), ShowGroups, StoreGroups},
    {"reportType",
     "report type: \"Current day\", \"Current week\", \"Current month\", \"Yesterday\", "
     "\"Last 7 days\", \"Last 31 days\", \"Totals\" or \"Group totals\"",
     OFFSET(ScheduleRecord, typeAndOptions), ShowReportType, StoreReportType},
    {"options",
     "options: \"Add groups footer\", \"Include visible\", \"Include hidden\", \"Split per group\"",
     OFFSET(ScheduleRecord, typeAndOptions), ShowOptions, StoreOptions},
    {"when", "when the command runs: \"Daily\", \"Weekly\", \"Monthly\" or \"Yearly\"",
     OFFSET(ScheduleRecord, whenRule), ShowWhen, StoreWhen},
    {"days",
     "days of the weekly rule: \"Sun\", \"Mon\", \"Tue\", \"Wed\", \"Thu\", \"Fri\", \"Sat\"",
     OFFSET(ScheduleRecord, whenRule), ShowDays, StoreDays, false, true},
    {"dayOfMonth",
     "day of the month for the monthly and yearly rules, 1 to 31; 31 means the last day of a "
     "shorter month",
     OFFSET(ScheduleRecord, dayOfMonth), ShowNumber<24, 1, 31>, StoreNumber<24, 1, 31>},
    {"month", "month of the yearly rule, 1 to 12", OFFSET(ScheduleRecord, month),
     ShowNumber<25, 1, 12>, StoreNumber<25, 1, 12>},
    {"areatagWidth", "areatag column width: 0 auto-adjust, else 18 to 50",
     OFFSET(ScheduleRecord, areatagWidth), ShowWidth<26>, StoreWidth<26>},
    {"notBefore",
     "time before which the command is not run, \"HH:MM\"; \"00:00\" means no restriction",
     NotBeforeAt, 2, ShowNotBefore, StoreNotBefore},
    {"lastRun", "date of the last run, written by VARN: \"YYYY-MM-DD\", or \"never\"",
     OFFSET(ScheduleRecord, lastRun), ShowLastRun, StoreLastRun},
    {"command",
     "command run after the report is made, at most 79 characters (VARNCFG's editor takes 68); "
     "empty means none",
     OFFSET(ScheduleRecord, command), ShowText<35, 80>, StoreText<35, 80>},
};

#undef OFFSET

std::array<std::uint8_t, records::ConfigSize> NewConfig() {
  std::array<std::uint8_t, records::ConfigSize> bytes{};
  bytes[0] = records::ConfigVersion;
  bytes[LogFlagsAt] = records::OpenedBySetup;
  std::memcpy(bytes.data() + offsetof(ConfigRecord, palette), records::ColourDefaultPalette,
              records::PaletteSize);
  return bytes;
}

const std::array<std::uint8_t, records::ConfigSize> ConfigDefaults = NewConfig();
const std::array<std::uint8_t, records::ConfigSize> ConfigFixed = [] {
  std::array<std::uint8_t, records::ConfigSize> mask{};
  mask[0] = 0xFF;  // the record version
  return mask;
}();
const std::array<std::uint8_t, records::ScheduleRecordSize> ScheduleFixed{};

const RecordLayout ConfigLayoutValue = {"VARN.CFG",   records::ConfigSize, ConfigDefaults.data(),
                                        ConfigFields, FirstPaletteField,   ConfigFixed.data()};
const RecordLayout ScheduleLayoutValue = {
    "SCHEDULE.DAT",
    records::ScheduleRecordSize,
    reinterpret_cast<const std::uint8_t*>(&records::DefaultScheduleRecord),
    ScheduleFields,
    std::size(ScheduleFields),
    ScheduleFixed.data()};

constexpr std::string_view PalettePrefix = "palette.";

}  // namespace

const RecordLayout& ConfigLayout() { return ConfigLayoutValue; }
const RecordLayout& ScheduleLayout() { return ScheduleLayoutValue; }

std::string FieldKey(const RecordLayout& layout, std::size_t index) {
  const std::string key = layout.fields[index].key;
  return index >= layout.paletteFrom ? std::string(PalettePrefix) + key : key;
}

int FindField(const RecordLayout& layout, std::string_view key) {
  for (std::size_t i = 0; i < layout.fields.size(); ++i) {
    if (FieldKey(layout, i) == key) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace config
