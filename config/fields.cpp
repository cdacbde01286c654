/*
 * Holds the tables that tie the keys of the text to bytes of the two records, with a pair of
 * functions for each kind of field. A Show function reads the bytes and gives a value, or none
 * when they form no valid one; a Store function checks a value and returns a message, or writes it
 * and returns "". Each write also marks its bits in `shown`, and document.cpp uses that mask to
 * tell which bits are left for raw bytes. Several fields share a byte or word, so each writes
 * through a mask of its own bits. The fields are stored in table order, and `days` depends on
 * that, since it looks at the rule `when` has written.
 */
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

// Put together byte by byte, low byte first, so neither the machine's byte order nor the alignment
// of `p` matters: 34h 12h reads as 1234h.
std::uint16_t Get16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t Get32(const std::uint8_t* p) {
  // Each byte is widened before its shift; as a plain int, a high byte of 80h or more shifted by
  // 24 would reach the sign bit.
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
// Writes the bits of `mask` from `value` and marks them shown.
void PutBits(std::uint8_t* record, std::uint8_t* shown, std::size_t offset, std::size_t width,
             std::uint32_t value, std::uint32_t mask) {
  // The low byte goes first, matching Get16 and Get32. A byte whose part of the mask is 0 stays as
  // it was: width 2, value 0100h and mask 0F00h leave the first byte alone and set the low half of
  // the second to 1. `width` may be at most 4, the bytes of a 32-bit value.
  for (std::size_t i = 0; i < width; ++i) {
    const auto m = static_cast<std::uint8_t>(mask >> (8 * i));
    const auto v = static_cast<std::uint8_t>(value >> (8 * i));
    record[offset + i] = static_cast<std::uint8_t>((record[offset + i] & ~m) | (v & m));
    shown[offset + i] |= m;
  }
}

// Only words the message; the caller has already made the test.
std::string Range(std::int64_t min, std::int64_t max) {
  return "must be " + std::to_string(min) + " to " + std::to_string(max);
}

// The name must match exactly, upper and lower case included; -1 stands for no match.
int IndexOf(const char* const* names, int count, const std::string& name) {
  for (int i = 0; i < count; ++i) {
    if (name == names[i]) return i;
  }
  return -1;
}

std::string NameChoices(const char* const* names, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    // The last name is joined with "or" and the others with commas: "A", "B" or "C".
    if (i > 0) text += i + 1 == count ? " or " : ", ";
    text += std::string("\"") + names[i] + "\"";
  }
  return text;
}

// Texts: NUL-terminated in the field's bytes.
Shown ShowText(const Field& f, const std::uint8_t* r) {
  const void* nul = std::memchr(r + f.offset, 0, f.width);
  // Without a NUL there is no text to show, and the bytes of the field are left to the raw chunks.
  if (nul == nullptr) return std::nullopt;
  const auto length =
      static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - (r + f.offset));
  return Value::String(records::Cp437ToUtf8(r + f.offset, length));
}

std::string StoreText(const Field& f, const Value& v, std::uint8_t* r, std::uint8_t* shown) {
  if (v.type != Value::Type::String) return "expects a string";
  records::Cp437Result text = records::Utf8ToCp437(v.text);
  if (!text.error.empty()) return text.error;
  // The length is counted in code page 437 bytes, after the conversion, so a character that takes
  // two bytes in UTF-8 counts once. One byte is kept for the NUL: a field of 16 takes 15
  // characters.
  if (text.bytes.size() > f.width - 1) {
    return "is " + std::to_string(text.bytes.size()) + " characters long; at most " +
           std::to_string(f.width - 1) + " fit";
  }
  // Cleared in full first, so nothing of a longer default text stays behind the new one.
  std::memset(r + f.offset, 0, f.width);
  // An empty vector may hand out a null pointer, which memcpy must not be given even for a length
  // of 0.
  if (!text.bytes.empty()) std::memcpy(r + f.offset, text.bytes.data(), text.bytes.size());
  // Only the text and its NUL are owned. For "ABC" in 16 bytes that is 4; whatever the file holds
  // in the other 12 can still travel as raw bytes.
  std::memset(shown + f.offset, 0xFF, text.bytes.size() + 1);
  return "";
}

// A byte that is 0 (false) or 1 (true).
Shown ShowFlagByte(const Field& f, const std::uint8_t* r) {
  // A byte of 2 or more is neither true nor false. Showing it as true would turn it into 1 when
  // written back, so it is left to the raw bytes.
  if (r[f.offset] > 1) return std::nullopt;
  return Value::Bool(r[f.offset] == 1);
}

std::string StoreFlagByte(const Field& f, const Value& v, std::uint8_t* r, std::uint8_t* shown) {
  if (v.type != Value::Type::Bool) return "expects true or false";
  // The field owns its whole byte, not just the lowest bit.
  PutBits(r, shown, f.offset, 1, v.flag ? 1 : 0, 0xFF);
  return "";
}

// One bit of a byte, as true or false.
template <std::uint8_t Bit>
Shown ShowBit(const Field& f, const std::uint8_t* r) {
  return Value::Bool((r[f.offset] & Bit) != 0);
}

template <std::uint8_t Bit>
std::string StoreBit(const Field& f, const Value& v, std::uint8_t* r, std::uint8_t* shown) {
  if (v.type != Value::Type::Bool) return "expects true or false";
  // Touches and owns this one bit only. In logFlags, `logLevel` and `openedBySetup` are stored one
  // after the other and must not undo each other.
  PutBits(r, shown, f.offset, 1, v.flag ? Bit : 0, Bit);
  return "";
}

// A byte of any value.
Shown ShowByte(const Field& f, const std::uint8_t* r) { return Value::Int(r[f.offset]); }

std::string StoreByte(const Field& f, const Value& v, std::uint8_t* r, std::uint8_t* shown) {
  if (v.type != Value::Type::Int) return "expects a number";
  // Tested before the cast and the write, which keep only the low eight bits: 256 would otherwise
  // be stored as 0.
  if (v.number < 0 || v.number > 255) return Range(0, 255);
  PutBits(r, shown, f.offset, 1, static_cast<std::uint32_t>(v.number), 0xFF);
  return "";
}

// A number from Min to Max.
template <int Min, int Max>
Shown ShowNumber(const Field& f, const std::uint8_t* r) {
  // Show and Store take the same limits, so a value that is shown here is also accepted when it is
  // stored.
  if (r[f.offset] < Min || r[f.offset] > Max) return std::nullopt;
  return Value::Int(r[f.offset]);
}

template <int Min, int Max>
std::string StoreNumber(const Field& f, const Value& v, std::uint8_t* r, std::uint8_t* shown) {
  if (v.type != Value::Type::Int) return "expects a number";
  if (v.number < Min || v.number > Max) return Range(Min, Max);
  PutBits(r, shown, f.offset, 1, static_cast<std::uint32_t>(v.number), 0xFF);
  return "";
}

// An areatag width: 0 for auto-adjust, else MinAreatagWidth to MaxAreatagWidth.
using records::IsAreatagWidth;

Shown ShowWidth(const Field& f, const std::uint8_t* r) {
  // A width outside the rule is not shown, so it can be kept raw instead of being refused when the
  // record is built again.
  if (!IsAreatagWidth(r[f.offset])) return std::nullopt;
  return Value::Int(r[f.offset]);
}

std::string StoreWidth(const Field& f, const Value& v, std::uint8_t* r, std::uint8_t* shown) {
  if (v.type != Value::Type::Int) return "expects a number";
  if (!IsAreatagWidth(v.number)) return "must be 0 (auto-adjust) or 18 to 50";
  PutBits(r, shown, f.offset, 1, static_cast<std::uint32_t>(v.number), 0xFF);
  return "";
}

// A byte that indexes a table of names.
template <std::uint8_t Mask, const char* const* Names, int Count>
Shown ShowName(const Field& f, const std::uint8_t* r) {
  // The shift brings the lowest bit of Mask down to bit 0: mask 04h on byte 06h leaves 04h,
  // shifted by 2 gives index 1. Mask must not be 0 and its bits must be adjacent.
  const int index = (r[f.offset] & Mask) >> std::countr_zero(Mask);
  // A mask can hold more values than there are names, so the index is tested before the table is
  // read.
  if (index >= Count) return std::nullopt;
  return Value::String(Names[index]);
}

template <std::uint8_t Mask, const char* const* Names, int Count>
std::string StoreName(const Field& f, const Value& v, std::uint8_t* r, std::uint8_t* shown) {
  if (v.type != Value::Type::String) return "expects a string";
  const int index = IndexOf(Names, Count, v.text);
  if (index < 0) return "must be " + NameChoices(Names, Count);
  // The reverse of the shift in ShowName: index 1 under mask 04h is written as 04h. Each index
  // below Count has to fit into the mask, as bits outside it are dropped.
  PutBits(r, shown, f.offset, 1, static_cast<std::uint32_t>(index) << std::countr_zero(Mask), Mask);
  return "";
}

// The index is the value of the masked bit, so a clear bit reads as the first name.
constexpr const char* LogLevelNames[2] = {"Normal", "Verbose"};

// --- the schedule record ---------------------------------------------------

constexpr std::uint32_t GroupBits = records::AllGroups;

Shown ShowGroups(const Field& f, const std::uint8_t* r) {
  const std::uint32_t set = Get32(r + f.offset);
  std::string text;
  // Bit 0 is A, so bits 0 and 2 give "AC". Bits outside GroupBits are left out of the text and
  // stay available as raw bytes.
  for (int i = 0; i < records::GroupCount; ++i) {
    if (set & (1u << i)) text += static_cast<char>('A' + i);
  }
  if (set & records::GroupAutorequested) text += '?';
  return Value::String(text);
}

std::string StoreGroups(const Field& f, const Value& v, std::uint8_t* r, std::uint8_t* shown) {
  if (v.type != Value::Type::String) return "expects a string of group letters";
  std::uint32_t set = 0;
  // The letters may come in any order: "CA" sets the same bits as "AC", which is how ShowGroups
  // gives them back. Lower case is refused, and an empty text clears all groups.
  for (char c : v.text) {
    std::uint32_t bit;
    if (c >= 'A' && c <= 'Z') {
      bit = 1u << (c - 'A');
    } else if (c == '?') {
      bit = records::GroupAutorequested;
    } else {
      return "holds only the group letters A to Z and ? (autorequested areas)";
    }
    // A repeated letter would change nothing in the set; it is refused as a likely slip in the
    // text.
    if (set & bit) return std::string("names group ") + c + " twice";
    set |= bit;
  }
  PutBits(r, shown, f.offset, f.width, set, GroupBits);
  return "";
}

Shown ShowReportType(const Field& f, const std::uint8_t* r) {
  const unsigned type = Get16(r + f.offset) & records::TypeMask;
  // Exactly one type bit must be set, and none above 80h, so the index taken below lies between 0
  // and 7. 04h gives index 2.
  if (std::popcount(type) != 1 || type > 0x80) return std::nullopt;
  return Value::String(records::ReportTypeNames[std::countr_zero(type)]);
}

std::string StoreReportType(const Field& f, const Value& v, std::uint8_t* r, std::uint8_t* shown) {
  if (v.type != Value::Type::String) return "expects a string";
  const int index = IndexOf(records::ReportTypeNames, records::ReportTypeCount, v.text);
  if (index < 0)
    return "must be " + NameChoices(records::ReportTypeNames, records::ReportTypeCount);
  // The mask covers the type bits alone, because the options are kept in the same word and are
  // stored separately.
  PutBits(r, shown, f.offset, f.width, 1u << index, records::TypeMask);
  return "";
}

// A list of names, one bit each from bit `First` on.
std::vector<std::string> BitNames(unsigned bits, const char* const* names, int count) {
  std::vector<std::string> list;
  // Bit 0 belongs to names[0], so the caller has to shift its bits down first. The list comes out
  // in bit order, whatever order the names were given in.
  for (int i = 0; i < count; ++i) {
    if (bits & (1u << i)) list.emplace_back(names[i]);
  }
  return list;
}

std::string NameBits(const Value& v, const char* const* names, int count, unsigned& bits) {
  if (v.type != Value::Type::List) return "expects a list of names";
  // Starts from nothing and is filled name by name, so after an error `bits` may hold part of the
  // list; callers look at the message first. An empty list is valid and gives 0.
  bits = 0;
  for (const std::string& item : v.items) {
    const int index = IndexOf(names, count, item);
    if (index < 0) return "\"" + item + "\" is none of " + NameChoices(names, count);
    if (bits & (1u << index)) return "names \"" + item + "\" twice";
    bits |= 1u << index;
  }
  return "";
}

Shown ShowOptions(const Field& f, const std::uint8_t* r) {
  // Masked before the shift, so the type bits of the same word do not show up as options.
  // StoreOptions shifts the other way and writes under the same mask.
  const unsigned bits = (Get16(r + f.offset) & records::OptionMask) >> records::FirstOptionBit;
  return Value::List(BitNames(bits, records::OptionNames, records::OptionCount));
}

std::string StoreOptions(const Field& f, const Value& v, std::uint8_t* r, std::uint8_t* shown) {
  unsigned bits = 0;
  std::string error = NameBits(v, records::OptionNames, records::OptionCount, bits);
  if (!error.empty()) return error;
  PutBits(r, shown, f.offset, f.width, bits << records::FirstOptionBit, records::OptionMask);
  return "";
}

constexpr std::uint16_t KindBits = records::WhenDaily | records::WhenMonthly | records::WhenYearly;
constexpr std::uint16_t RuleBits = KindBits | records::WhenWeekdayMask;
constexpr const char* KindNames[4] = {"Daily", "Weekly", "Monthly", "Yearly"};
// Goes with KindNames index by index. Weekly has the value 0: it is known by the absence of the
// other three bits.
constexpr std::uint16_t KindValues[4] = {records::WhenDaily, 0, records::WhenMonthly,
                                         records::WhenYearly};

// The kind of a rule as it is stored by VARNCFG (one kind bit alone, or
// weekdays alone), or -1.
int RuleKind(std::uint16_t rule) {
  // Other bits of the word do not decide the kind; they are dropped here and can travel raw.
  rule &= RuleBits;
  // Weekly is settled first, even when no weekday is set, which is why the loop below leaves out
  // index 1.
  if ((rule & KindBits) == 0) return 1;
  for (int kind : {0, 2, 3}) {
    // The comparison covers the weekday bits too, so a daily rule with a weekday set matches
    // nothing and gives -1. So does a rule with two kind bits.
    if (rule == KindValues[kind]) return kind;
  }
  return -1;
}

Shown ShowWhen(const Field& f, const std::uint8_t* r) {
  const int kind = RuleKind(Get16(r + f.offset));
  if (kind < 0) return std::nullopt;
  return Value::String(KindNames[kind]);
}

// Writes under RuleBits, so storing any kind also clears the weekdays. This is why `when` must be
// stored before `days`.
std::string StoreWhen(const Field& f, const Value& v, std::uint8_t* r, std::uint8_t* shown) {
  if (v.type != Value::Type::String) return "expects a string";
  const int kind = IndexOf(KindNames, 4, v.text);
  if (kind < 0) return "must be " + NameChoices(KindNames, 4);
  // A weekly rule starts without days; its days follow.
  PutBits(r, shown, f.offset, f.width, KindValues[kind], RuleBits);
  return "";
}

Shown ShowDays(const Field& f, const std::uint8_t* r) {
  const std::uint16_t rule = Get16(r + f.offset);
  // Without a weekly rule there is no list of days, not even an empty one, and the key has no
  // value.
  if (RuleKind(rule) != 1) return std::nullopt;
  return Value::List(BitNames(rule & records::WhenWeekdayMask, records::WeekdayNames, 7));
}

std::string StoreDays(const Field& f, const Value& v, std::uint8_t* r, std::uint8_t* shown) {
  unsigned bits = 0;
  std::string error = NameBits(v, records::WeekdayNames, 7, bits);
  if (!error.empty()) return error;
  // Reads the rule from the record being built, so the answer depends on the `when` stored before
  // it. Under another kind an empty list is accepted and writes nothing, while named days are
  // refused.
  if (RuleKind(Get16(r + f.offset)) != 1) {
    if (bits == 0) return "";
    return "applies only to a rule whose `when` is \"Weekly\"";
  }
  PutBits(r, shown, f.offset, f.width, bits, records::WhenWeekdayMask);
  return "";
}

// The minute and the hour of a TimeOfDay; VARNCFG never sets the rest.
constexpr std::size_t MinuteAt = offsetof(records::TimeOfDay, minute);
constexpr std::size_t HourAt = offsetof(records::TimeOfDay, hour);

Shown ShowNotBefore(const Field& f, const std::uint8_t* r) {
  const int minute = r[f.offset + MinuteAt], hour = r[f.offset + HourAt];
  // Hours or minutes past the end of the clock have no "HH:MM" form that StoreNotBefore would
  // accept, so they are left raw.
  if (hour > 23 || minute > 59) return std::nullopt;
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", hour, minute);
  return Value::String(text);
}

bool Digits(const std::string& s, std::size_t at, std::size_t count, int& number) {
  number = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    // Tests for the digits one by one, so signs and blanks that a library conversion might accept
    // are refused, and the end of the text is not passed.
    if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
    number = number * 10 + (s[i] - '0');
  }
  return true;
}

std::string StoreNotBefore(const Field& f, const Value& v, std::uint8_t* r, std::uint8_t* shown) {
  int hour, minute;
  // The length is tested first, which makes the look at index 2 valid. Both numbers need two
  // digits: "06:30" is accepted, "6:30" is not.
  if (v.type != Value::Type::String || v.text.size() != 5 || v.text[2] != ':' ||
      !Digits(v.text, 0, 2, hour) || !Digits(v.text, 3, 2, minute)) {
    return "expects a time written \"HH:MM\"";
  }
  if (hour > 23) return "hour " + Range(0, 23);
  if (minute > 59) return "minute " + Range(0, 59);
  // Each number is shifted to the byte it has in TimeOfDay. The mask covers two bytes, so minute
  // and hour must be the first two of the struct; the table ends the field's width before the
  // hundredths.
  PutBits(r, shown, f.offset, f.width,
          static_cast<std::uint32_t>(minute << (8 * MinuteAt) | hour << (8 * HourAt)), 0xFFFF);
  return "";
}

constexpr const char* Never = "never";
constexpr std::size_t YearAt = offsetof(records::RunDate, year);
constexpr std::size_t DayAt = offsetof(records::RunDate, day);
constexpr std::size_t MonthAt = offsetof(records::RunDate, month);

Shown ShowLastRun(const Field& f, const std::uint8_t* r) {
  const int year = Get16(r + f.offset + YearAt), day = r[f.offset + DayAt],
            month = r[f.offset + MonthAt];
  // Year 0 alone means that the schedule has not run. Day and month do not show in the word, and
  // if they differ from the defaults they go into the raw bytes.
  if (year == 0) return Value::String(Never);
  // Only a day of the calendar is shown; any other bytes travel raw.
  if (!records::IsCalendarDate(year, month, day)) return std::nullopt;
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return Value::String(text);
}

std::string StoreLastRun(const Field& f, const Value& v, std::uint8_t* r, std::uint8_t* shown) {
  // Tested before the date format, since the word would fail that. Only the year is written and
  // owned here, in line with what ShowLastRun reads.
  if (v.type == Value::Type::String && v.text == Never) {
    // Day and month of a schedule that never ran keep whatever they hold.
    PutBits(r, shown, f.offset + YearAt, sizeof(records::RunDate::year), 0, 0xFFFF);
    return "";
  }
  int year, month, day;
  // The length test comes first, so the dashes can be looked up by index and the three numbers
  // stand at fixed places.
  if (v.type != Value::Type::String || v.text.size() != 10 || v.text[4] != '-' ||
      v.text[7] != '-' || !Digits(v.text, 0, 4, year) || !Digits(v.text, 5, 2, month) ||
      !Digits(v.text, 8, 2, day)) {
    return "expects a date written \"YYYY-MM-DD\", or \"never\"";
  }
  // Year 0 cannot be given as a date because it is the mark for "never".
  if (year < 1) return "year " + Range(1, 9999);
  if (month < 1 || month > 12) return "month " + Range(1, 12);
  if (day < 1 || day > 31) return "day " + Range(1, 31);
  // The ranges above give the clearer message for a plain slip; this catches the rest.
  // "2023-02-30" passes all three ranges and fails here.
  if (!records::IsCalendarDate(year, month, day)) return "is no day of the calendar";
  // Each part is shifted by eight bits for each byte of its offset, and PutBits writes the low
  // byte first, so the year lands as Get16 reads it: 2024 is 07E8h and is stored as E8h 07h.
  PutBits(r, shown, f.offset, f.width,
          static_cast<std::uint32_t>(year) << (8 * YearAt) |
              static_cast<std::uint32_t>(day) << (8 * DayAt) |
              static_cast<std::uint32_t>(month) << (8 * MonthAt),
          0xFFFFFFFF);
  return "";
}

// --- the tables ------------------------------------------------------------

using records::ConfigRecord;
using records::ScheduleRecord;

// Where a field of a record lies, from the record's own definition.
#define OFFSET(record, field) offsetof(record, field), sizeof(record::field)

// `logLevel` and `openedBySetup` both point at logFlags and differ only in the bit they are given.
// All of these entries come before the palette, whose keys get a prefix.
const Field NamedConfigFields[] = {
    {"logFilePath",
     "path and name of the log file, at most 79 characters (VARNCFG's editor takes 65)",
     OFFSET(ConfigRecord, logFilePath), ShowText, StoreText},
    {"gechoPath", "GEcho's system directory, at most 65 characters; may hold %NAME% references",
     OFFSET(ConfigRecord, gechoPath), ShowText, StoreText},
    {"reportsPath", "directory for the reports, at most 65 characters",
     OFFSET(ConfigRecord, reportsPath), ShowText, StoreText},
    {"keepSummaryLog", "keep SUMMARY.LOG when VARN has finished: true or false",
     OFFSET(ConfigRecord, keepSummaryLog), ShowFlagByte, StoreFlagByte},
    {"logLevel", "logging: \"Normal\" or \"Verbose\"", OFFSET(ConfigRecord, logFlags),
     ShowName<records::VerboseLog, LogLevelNames, 2>,
     StoreName<records::VerboseLog, LogLevelNames, 2>},
    {"logFileStyle",
     "style of the log file: \"FrontDoor\", \"Binkley\", \"QuickBBS\" or \"D'Bridge\"",
     OFFSET(ConfigRecord, logFileStyle),
     ShowName<0xFF, records::LogFileStyleNames, records::LogStyleCount>,
     StoreName<0xFF, records::LogFileStyleNames, records::LogStyleCount>},
    {"openedBySetup", "set by VARNCFG on every start", OFFSET(ConfigRecord, logFlags),
     ShowBit<records::OpenedBySetup>, StoreBit<records::OpenedBySetup>},
    {"importPreset", "set to 60 by the GEcho import; neither shown nor edited by VARNCFG",
     OFFSET(ConfigRecord, importPreset), ShowByte, StoreByte},
    {"configAreatagWidth",
     "areatag column width that varn-update copies into every schedule: 0 auto-adjust, else 18 to "
     "50",
     OFFSET(ConfigRecord, configAreatagWidth), ShowWidth, StoreWidth},
};

// The palette table: one byte for each role, in the record's order.
const char* const PaletteComments[records::PaletteSize] = {
    "the character that fills the work area, in code page 437",
    "colour of the work area",
    "colour of the frame of the header rows",
    "colour of the text of the header rows",
    "colour of the line above the help line",
    "colour of the help line's text",
    "colour of the help line's highlighted words",
    "colour of the frame of message boxes",
    "colour of the text of message boxes",
    "stored and editable, not drawn",
    "stored and editable, not drawn",
    "stored and editable, not drawn",
    "stored and editable, not drawn",
    "colour of the frame of the active window",
    "colour of window titles",
    "colour of the frame of a window with another window over it",
    "colour of the inside of windows and their labels",
    "colour of disabled menu entries",
    "colour of the marks of chosen groups and days",
    "colour of the values beside labels",
    "colour of the highlight bar",
    "colour of a field while it is edited",
};

// The index of the first palette field, passed to the layout as the place from which FieldKey adds
// the prefix.
constexpr std::size_t FirstPaletteField = std::size(NamedConfigFields);

// Joins the named fields and one generated field for each palette role into a single table. Role n
// lies at index FirstPaletteField + n and at byte n of the palette, so the names and comments must
// keep the record's order.
const auto ConfigFields = [] {
  std::array<Field, FirstPaletteField + records::PaletteSize> fields{};
  std::copy(std::begin(NamedConfigFields), std::end(NamedConfigFields), fields.begin());
  for (std::size_t role = 0; role < records::PaletteSize; ++role) {
    fields[FirstPaletteField + role] = {records::PaletteRoleNames[role],
                                        PaletteComments[role],
                                        offsetof(ConfigRecord, palette) + role,
                                        sizeof ConfigRecord::palette[role],
                                        ShowByte,
                                        StoreByte,
                                        true};
  }
  return fields;
}();

// `when` must stay ahead of `days`, because records are stored in this order and StoreDays asks
// for the rule already written. `reportType` and `options` share one word too, but under separate
// masks and without such a dependence.
const Field ScheduleFields[] = {
    {"reportName",
     "report file name, at most 15 characters, upper case; macros @@ @DNU @WNU @MNU @MNA @YR2 @YR4",
     OFFSET(ScheduleRecord, reportName), ShowText, StoreText},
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
     OFFSET(ScheduleRecord, dayOfMonth), ShowNumber<1, records::LastDayOfMonth>,
     StoreNumber<1, records::LastDayOfMonth>},
    {"month", "month of the yearly rule, 1 to 12", OFFSET(ScheduleRecord, month), ShowNumber<1, 12>,
     StoreNumber<1, 12>},
    {"areatagWidth", "areatag column width: 0 auto-adjust, else 18 to 50",
     OFFSET(ScheduleRecord, areatagWidth), ShowWidth, StoreWidth},
    {"notBefore",
     "time before which the command is not run, \"HH:MM\"; \"00:00\" means no restriction",
     offsetof(ScheduleRecord, notBefore), offsetof(records::TimeOfDay, hundredths), ShowNotBefore,
     StoreNotBefore},
    {"lastRun", "date of the last run, written by VARN: \"YYYY-MM-DD\", or \"never\"",
     OFFSET(ScheduleRecord, lastRun), ShowLastRun, StoreLastRun},
    {"command",
     "command run after the report is made, at most 79 characters (VARNCFG's editor takes 68); "
     "empty means none",
     OFFSET(ScheduleRecord, command), ShowText, StoreText},
};

#undef OFFSET

// The record a configuration is built on: all zero but for the version, the OpenedBySetup flag and
// the colour palette. It is also what Describe compares with, so changing a default changes which
// bytes appear as raw.
std::array<std::uint8_t, records::ConfigSize> NewConfig() {
  std::array<std::uint8_t, records::ConfigSize> bytes{};
  bytes[0] = records::ConfigVersion;
  bytes[offsetof(ConfigRecord, logFlags)] = records::OpenedBySetup;
  std::memcpy(bytes.data() + offsetof(ConfigRecord, palette), records::ColourDefaultPalette,
              records::PaletteSize);
  return bytes;
}

// Defined ahead of the layout that keeps a pointer to it; globals of one source file are
// initialised in the order of their definitions.
const std::array<std::uint8_t, records::ConfigSize> ConfigDefaults = NewConfig();
// Marks the version byte as owned from the start. It therefore does not appear among the raw
// bytes, and BuildRecord refuses a raw chunk that tries to set it.
const std::array<std::uint8_t, records::ConfigSize> ConfigFixed = [] {
  std::array<std::uint8_t, records::ConfigSize> mask{};
  mask[0] = 0xFF;  // the record version
  return mask;
}();
// All zero, as no byte of an entry is fixed: the schedule's revision stands once at the head of
// the file, outside the entries.
const std::array<std::uint8_t, records::ScheduleRecordSize> ScheduleFixed{};

const RecordLayout ConfigLayoutValue = {"VARN.CFG",   records::ConfigSize, ConfigDefaults.data(),
                                        ConfigFields, FirstPaletteField,   ConfigFixed.data()};
// The default entry is read as plain bytes, so the struct must be ScheduleRecordSize bytes long.
// The palette index equals the number of fields, which means that no schedule key gets the prefix.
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
  // `index` must be a valid field number; it is not checked.
  const std::string key = layout.fields[index].key;
  return index >= layout.paletteFrom ? std::string(PalettePrefix) + key : key;
}

int FindField(const RecordLayout& layout, std::string_view key) {
  for (std::size_t i = 0; i < layout.fields.size(); ++i) {
    // Compares the full key, so a palette role is found only with its "palette." prefix. -1 means
    // that the layout has no such key.
    if (FieldKey(layout, i) == key) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace config
