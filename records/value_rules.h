// The values VARNCFG's screens let a user make, as rules of the records:
// the screens follow them while they edit, varn-config's set and
// new-schedule take only values they allow, and its check names the values
// of a file that break them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace records {

// The kinds of a schedule's `whenRule`, read as the When screen reads them.
enum class WhenKind : std::uint8_t { Daily, Weekly, Monthly, Yearly };

// Monthly is looked for first, then yearly, then daily; anything else is weekly.
WhenKind KindOf(std::uint16_t whenRule);
// One step of the When screen: daily -> weekly on Sunday -> monthly ->
// yearly -> daily; the weekdays go when a rule leaves weekly.
std::uint16_t NextKind(std::uint16_t whenRule);
// A weekly rule with all seven days is stored as daily, as the day window
// leaves it.
std::uint16_t SettleWeekdays(std::uint16_t whenRule);
// The rule stepped on until it is of `kind` (unchanged when it is already).
std::uint16_t StepToKind(std::uint16_t whenRule, WhenKind kind);

// The ranges the When and Options screens store.
inline constexpr int MaxDayOfMonth = 31;
inline constexpr int MaxMonth = 12;
inline constexpr int MaxHour = 23;
inline constexpr int MaxMinute = 59;

// An areatag width: 0 (auto-adjust), else 18 to 50; the Options screen
// makes any other number it is given the nearest of those.
bool IsAreatagWidth(std::int64_t width);
int ClampAreatagWidth(int entered);

// The characters the screens' name fields (report names, paths) take
// besides upper-case letters and digits; lower-case letters become upper case.
inline constexpr const char* NameFieldMarks = "!#$%&'()-./:@[\\]^_`{}~";
bool IsNameFieldChar(std::uint8_t c);

// "" or why a value (code page 437 text) could not have come from its
// screen: a report name (15 characters of a name field, macros as
// CheckReportMacros allows), a path of the Paths screen (65 characters of
// a name field, lower-case letters too: the GEcho import takes paths as
// SETUP.GE writes them, and the path check does not tell case) and a command of the entry editor
// (68 printable ASCII characters).
std::string ReportNameProblem(std::string_view name);
std::string PathProblem(std::string_view path);
std::string CommandProblem(std::string_view command);

// True for a day of the Gregorian calendar, years 1 to 9999.
bool IsCalendarDate(int year, int month, int day);

}  // namespace records
