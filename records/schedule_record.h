// The SCHEDULE.DAT records of revisions 1 and 0 and the in-memory list.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace records {

static_assert(std::endian::native == std::endian::little, "records are stored little-endian");

inline constexpr std::uint8_t ScheduleRevision = 1;
// What VARNCFG and varn-config say of a SCHEDULE.DAT of another revision.
inline constexpr const char* WrongRevisionText =
    "SCHEDULE.DAT has wrong revision number. Please delete or update.";
inline constexpr int MaxScheduleRecords = 10;
inline constexpr std::size_t ScheduleRecordSize = 115;
inline constexpr std::size_t ScheduleRecordRev0Size = 114;

inline constexpr std::size_t ReportNameSize = 16;
inline constexpr int ReportNameMaxLength = 15;
inline constexpr std::size_t CommandSize = 80;
inline constexpr int CommandMaxInput = 68;

// groupSet: bit i is group letter 'A' + i; bit 26 the autorequested areas ("?").
inline constexpr int GroupCount = 26;
inline constexpr std::uint32_t GroupAutorequested = 1u << 26;
inline constexpr std::uint32_t AllGroups = 0x07FFFFFF;

// typeAndOptions: the report type (one bit of the low byte, read through
// TypeMask) and the option flags in bits 12 to 15.
inline constexpr std::uint16_t TypeMask = 0x01FF;
inline constexpr std::uint16_t TypeCurrentDay = 0x0001;
inline constexpr std::uint16_t TypeCurrentWeek = 0x0002;
inline constexpr std::uint16_t TypeCurrentMonth = 0x0004;
inline constexpr std::uint16_t TypeYesterday = 0x0008;
inline constexpr std::uint16_t TypeLast7Days = 0x0010;
inline constexpr std::uint16_t TypeLast31Days = 0x0020;
inline constexpr std::uint16_t TypeTotals = 0x0040;
inline constexpr std::uint16_t TypeGroupTotals = 0x0080;
inline constexpr int ReportTypeCount = 8;
inline constexpr std::uint16_t OptionGroupsFooter = 0x1000;
inline constexpr std::uint16_t OptionIncludeVisible = 0x2000;
inline constexpr std::uint16_t OptionIncludeHidden = 0x4000;
inline constexpr std::uint16_t OptionSplitPerGroup = 0x8000;
inline constexpr std::uint16_t OptionMask = 0xF000;
inline constexpr int OptionCount = 4;
inline constexpr int FirstOptionBit = 12;

// whenRule: weekdays Sunday (bit 0) to Saturday (bit 6), or one of the kinds.
inline constexpr std::uint16_t WhenWeekdayMask = 0x007F;
inline constexpr std::uint16_t WhenDaily = 0x0080;
inline constexpr std::uint16_t WhenMonthly = 0x0100;
inline constexpr std::uint16_t WhenYearly = 0x0200;
// dayOfMonth 31 stands for the last day of a shorter month.
inline constexpr std::uint8_t LastDayOfMonth = 31;

// Indexed by the bit number of the type, option (less FirstOptionBit),
// weekday, and by month - 1.
inline constexpr const char* ReportTypeNames[ReportTypeCount] = {
    "Current day", "Current week", "Current month", "Yesterday",
    "Last 7 days", "Last 31 days", "Totals",        "Group totals"};
inline constexpr const char* OptionNames[OptionCount] = {"Add groups footer", "Include visible",
                                                         "Include hidden", "Split per group"};
inline constexpr const char* WeekdayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
inline constexpr const char* MonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

#pragma pack(push, 1)
// 00:00 means no restriction; VARNCFG never changes hundredths and seconds.
struct TimeOfDay {
  std::uint8_t minute;
  std::uint8_t hour;
  std::uint8_t hundredths;
  std::uint8_t seconds;
};

// year 0: never run, whatever day and month hold.
struct RunDate {
  std::uint16_t year;
  std::uint8_t day;
  std::uint8_t month;
};

struct ScheduleRecord {
  char reportName[ReportNameSize];
  std::uint32_t groupSet;
  std::uint16_t typeAndOptions;
  std::uint16_t whenRule;
  std::uint8_t dayOfMonth;
  std::uint8_t month;
  std::uint8_t areatagWidth;
  TimeOfDay notBefore;
  RunDate lastRun;
  char command[CommandSize];
};

// Revision 0: the same without areatagWidth. Only UPDATE reads it.
struct ScheduleRecordRev0 {
  char reportName[ReportNameSize];
  std::uint32_t groupSet;
  std::uint16_t typeAndOptions;
  std::uint16_t whenRule;
  std::uint8_t dayOfMonth;
  std::uint8_t month;
  TimeOfDay notBefore;
  RunDate lastRun;
  char command[CommandSize];
};
#pragma pack(pop)

static_assert(sizeof(TimeOfDay) == 4 && sizeof(RunDate) == 4);
static_assert(sizeof(ScheduleRecord) == ScheduleRecordSize);
static_assert(offsetof(ScheduleRecord, reportName) == 0);
static_assert(offsetof(ScheduleRecord, groupSet) == 16);
static_assert(offsetof(ScheduleRecord, typeAndOptions) == 20);
static_assert(offsetof(ScheduleRecord, whenRule) == 22);
static_assert(offsetof(ScheduleRecord, dayOfMonth) == 24);
static_assert(offsetof(ScheduleRecord, month) == 25);
static_assert(offsetof(ScheduleRecord, areatagWidth) == 26);
static_assert(offsetof(ScheduleRecord, notBefore) == 27);
static_assert(offsetof(ScheduleRecord, lastRun) == 31);
static_assert(offsetof(ScheduleRecord, command) == 35);
static_assert(offsetof(TimeOfDay, hour) == 1 && offsetof(TimeOfDay, seconds) == 3);
static_assert(offsetof(RunDate, day) == 2 && offsetof(RunDate, month) == 3);

static_assert(sizeof(ScheduleRecordRev0) == ScheduleRecordRev0Size);
static_assert(offsetof(ScheduleRecordRev0, reportName) == 0);
static_assert(offsetof(ScheduleRecordRev0, groupSet) == 16);
static_assert(offsetof(ScheduleRecordRev0, typeAndOptions) == 20);
static_assert(offsetof(ScheduleRecordRev0, whenRule) == 22);
static_assert(offsetof(ScheduleRecordRev0, dayOfMonth) == 24);
static_assert(offsetof(ScheduleRecordRev0, month) == 25);
static_assert(offsetof(ScheduleRecordRev0, notBefore) == 26);
static_assert(offsetof(ScheduleRecordRev0, lastRun) == 30);
static_assert(offsetof(ScheduleRecordRev0, command) == 34);

// What a new entry starts from: "Current day", groups footer, split per
// group, every group, daily, never run.
inline constexpr ScheduleRecord DefaultScheduleRecord = {
    "REPORT.@DNU",
    AllGroups,
    TypeCurrentDay | OptionGroupsFooter | OptionSplitPerGroup,
    WhenDaily,
    1,
    1,
    0,
    {0, 0, 0, 0},
    {0, 1, 1},
    {},
};

// The schedules while VARNCFG runs. Slots from `count` on hold zero or stale
// bytes and never reach the file.
struct ScheduleList {
  ScheduleRecord records[MaxScheduleRecords];
  std::int16_t count;
  std::int16_t current;  // 1-based; 1 when the list is empty
  bool loaded;           // the file was read in this run; never cleared
  bool modified;         // an entry was saved or deleted since the list screen was entered
};

}  // namespace records
