/*
 * Reads and changes the kind of a packed schedule rule, and tests widths, names, paths, commands
 * and dates against the limits of the editing screens. The functions work on their arguments alone
 * and keep no state. The kind changes rest on KindOf: NextKind makes one step and StepToKind
 * repeats it. The text checks test length before characters and return a phrase for the first
 * problem, or an empty string.
 */
#include "records/value_rules.h"

#include <cstring>

#include "records/config_record.h"
#include "records/cp437_text.h"
#include "records/report_macros.h"
#include "records/schedule_record.h"

namespace records {
namespace {

// The low byte of a rule: the seven weekday bits (bit 0 Sunday) and daily.
constexpr unsigned DayBits = WhenWeekdayMask | WhenDaily;
constexpr unsigned WeeklyOnSunday = 1u << 0;

std::string Shown(std::uint8_t c) { return "\"" + Cp437ToUtf8(&c, 1) + "\""; }

std::string TooLong(std::string_view text, int max, const char* editor) {
  return std::to_string(text.size()) + " characters; " + editor + " takes " + std::to_string(max);
}

// "" or the first character a name field does not take; lower-case
// letters only where `lowerToo`.
std::string NameChars(std::string_view text, bool lowerToo) {
  for (char ch : text) {
    const auto c = static_cast<std::uint8_t>(ch);
    if (IsNameFieldChar(c)) continue;
    if (c >= 'a' && c <= 'z') {
      if (lowerToo) continue;
      return "holds lower-case letters; VARNCFG types names in upper case";
    }
    return "holds " + Shown(c) + "; a name takes the letters A to Z, digits and " + NameFieldMarks;
  }
  return "";
}

}  // namespace

WhenKind KindOf(std::uint16_t whenRule) {
  // The order decides when several bits are set: monthly and daily together read as monthly. With
  // none of the three the rule is weekly, even if no weekday is set.
  if (whenRule & WhenMonthly) return WhenKind::Monthly;
  if (whenRule & WhenYearly) return WhenKind::Yearly;
  if (whenRule & WhenDaily) return WhenKind::Daily;
  return WhenKind::Weekly;
}

std::uint16_t NextKind(std::uint16_t whenRule) {
  unsigned rule = whenRule;
  // Each case changes only the bits of the kind and carries the rest over. Weekly has no bit of
  // its own, so entering it sets Sunday.
  switch (KindOf(whenRule)) {
    case WhenKind::Monthly:
      rule = (rule & ~WhenMonthly) | WhenYearly;
      break;
    case WhenKind::Yearly:
      rule = (rule & ~WhenYearly) | WhenDaily;
      break;
    case WhenKind::Daily:
      rule = (rule & ~WhenDaily) | WeeklyOnSunday;
      break;
    case WhenKind::Weekly:
      rule = (rule & ~DayBits) | WhenMonthly;
      break;
  }
  return static_cast<std::uint16_t>(rule);
}

std::uint16_t SettleWeekdays(std::uint16_t whenRule) {
  // Equality means all seven days on and daily off; six days, or daily already set, come back
  // unchanged.
  if ((whenRule & DayBits) != WhenWeekdayMask) return whenRule;
  return static_cast<std::uint16_t>((whenRule & ~DayBits) | WhenDaily);
}

std::uint16_t StepToKind(std::uint16_t whenRule, WhenKind kind) {
  // The cycle has four kinds: at most three steps reach any of them.
  for (int step = 0; step < 4 && KindOf(whenRule) != kind; ++step) whenRule = NextKind(whenRule);
  return whenRule;
}

bool IsAreatagWidth(std::int64_t width) {
  return width == AutoAreatagWidth || (width >= MinAreatagWidth && width <= MaxAreatagWidth);
}

int ClampAreatagWidth(int entered) {
  // Tested first, as 0 would otherwise be raised to the minimum: 0 stays 0, 5 gives 18 and 60
  // gives 50.
  if (entered == AutoAreatagWidth) return AutoAreatagWidth;
  return entered < MinAreatagWidth ? MinAreatagWidth
                                   : (entered > MaxAreatagWidth ? MaxAreatagWidth : entered);
}

bool IsNameFieldChar(std::uint8_t c) {
  // strchr also finds the terminating zero, so without the test for 0 a zero byte would pass as a
  // mark.
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         (c != 0 && std::strchr(NameFieldMarks, c) != nullptr);
}

std::string ReportNameProblem(std::string_view name) {
  if (name.size() > static_cast<std::size_t>(ReportNameMaxLength)) {
    return TooLong(name, ReportNameMaxLength, "the entry editor");
  }
  if (std::string problem = NameChars(name, false); !problem.empty()) return problem;
  // NameChars has already refused zero bytes, so the C string is not cut short; the copy adds the
  // terminator a string_view may lack.
  if (!CheckReportMacros(std::string(name).c_str())) {
    return "holds a macro VARNCFG refuses (valid: @@ @DNU @WNU @MNU @MNA @YR2 @YR4)";
  }
  return "";
}

std::string PathProblem(std::string_view path) {
  if (path.size() > static_cast<std::size_t>(PathMaxLength)) {
    return TooLong(path, PathMaxLength, "VARNCFG's editor");
  }
  return NameChars(path, true);
}

std::string CommandProblem(std::string_view command) {
  if (command.size() > static_cast<std::size_t>(CommandMaxInput)) {
    return TooLong(command, CommandMaxInput, "VARNCFG's editor");
  }
  for (char ch : command) {
    const auto c = static_cast<std::uint8_t>(ch);
    if (c < 0x20 || c >= 0x7F) return "holds " + Shown(c) + "; VARNCFG's editor takes ASCII only";
  }
  return "";
}

bool IsCalendarDate(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  static constexpr int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // By these tests February 1900 has 28 days and February 2000 has 29.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= Days[month - 1] + (month == 2 && leap ? 1 : 0);
}

}  // namespace records
