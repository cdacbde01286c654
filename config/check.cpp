/*
 * Checks the bytes of a VARN.CFG and, when there is one, of a SCHEDULE.DAT, and returns what it
 * finds as lines of text. CheckFiles runs one Checker over the configuration first and the
 * schedule second, and both append to the same list, so the lines come out in that order. A wrong
 * version or size ends the check of that file alone; after that a bad field does not keep the next
 * fields from being checked. Paths go furthest: their text is tested, expanded, cut down to a
 * directory and looked up on the DOS view.
 */
#include "config/check.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "records/ascii_case.h"
#include "records/config_record.h"
#include "records/cp437_text.h"
#include "records/path_expand.h"
#include "records/report_macros.h"
#include "records/schedule_record.h"
#include "records/value_rules.h"

namespace config {
namespace {

// The text of a field, or none when its slot holds no NUL.
std::optional<std::string> SlotText(const char* slot, std::size_t size) {
  // The search is bounded by the slot's size because the bytes come straight from a file: a slot
  // filled to its last byte has no NUL, and an unbounded string read would run on into the next
  // field.
  const void* nul = std::memchr(slot, 0, size);
  if (nul == nullptr) return std::nullopt;
  return std::string(slot, static_cast<const char*>(nul));
}

// A text of the files (code page 437) as a terminal shows it.
std::string Shown(const std::string& cp437) {
  return records::Cp437ToUtf8(reinterpret_cast<const std::uint8_t*>(cp437.data()), cp437.size());
}

// Holds the view by reference, so the view must outlive the checker.
class Checker {
 public:
  Checker(const platform::DosView& view, EnvLookup lookup)
      : view_(view), lookup_(std::move(lookup)) {}

  void Config(const Bytes& bytes) {
    // The size is tested first, so an empty file is not indexed. A longer file passes, and what
    // lies behind the record is not looked at.
    if (bytes.size() < records::ConfigSize || bytes[0] != records::ConfigVersion) {
      Say(records::OutdatedConfigText);
      return;
    }
    records::ConfigRecord record;
    // Copied into a local record rather than cast, since the bytes of a vector are no
    // ConfigRecord. The test above counts ConfigSize bytes while this takes sizeof record, so the
    // two must agree.
    std::memcpy(&record, bytes.data(), sizeof record);
    Path("logFilePath", record.logFilePath, sizeof record.logFilePath, false);
    Path("gechoPath", record.gechoPath, sizeof record.gechoPath, true);
    Path("reportsPath", record.reportsPath, sizeof record.reportsPath, true);
    if (record.logFileStyle >= records::LogStyleCount) {
      Say("logFileStyle: " + std::to_string(record.logFileStyle) +
          " names no log file style (0 FrontDoor to 3 D'Bridge)");
    }
    Width("configAreatagWidth", record.configAreatagWidth);
  }

  void Schedule(const Bytes& bytes) {
    if (bytes.empty() || bytes[0] != records::ScheduleRevision) {
      Say(std::string(records::WrongRevisionText) + " (varn-update converts a file of revision 0)");
      return;
    }
    // The first byte is the revision, so the entries start at offset 1. The test above has ruled
    // out an empty file, which keeps size - 1 from wrapping round. A file of 1 + 2 *
    // ScheduleRecordSize + 5 bytes gives whole 2 and partial 5.
    const std::size_t whole = (bytes.size() - 1) / records::ScheduleRecordSize;
    const std::size_t partial = (bytes.size() - 1) % records::ScheduleRecordSize;
    // Entries past the limit are counted below but their fields are not checked. The keys number
    // entries from 1, so index 0 reports as "schedule.1.".
    for (std::size_t n = 0; n < whole && n < records::MaxScheduleRecords; ++n) {
      records::ScheduleRecord record;
      std::memcpy(&record, bytes.data() + 1 + n * records::ScheduleRecordSize, sizeof record);
      Entry("schedule." + std::to_string(n + 1) + ".", record);
    }
    if (whole > static_cast<std::size_t>(records::MaxScheduleRecords)) {
      Say("SCHEDULE.DAT: " + std::to_string(whole - records::MaxScheduleRecords) +
          " entries past the tenth; VARNCFG drops them at its next save");
    }
    if (partial != 0) {
      Say("SCHEDULE.DAT: a partial entry of " + std::to_string(partial) +
          " bytes at the end; VARNCFG and VARN ignore it");
    }
  }

  std::vector<std::string> findings;

 private:
  void Say(const std::string& line) { findings.push_back(line); }

  // `directory` tells a slot that names a directory from one that names a file, whose directory is
  // then the thing to look for. A text that breaks the screen's rule is reported and still looked
  // up, so one path can give two findings.
  void Path(const char* key, const char* slot, std::size_t size, bool directory) {
    const std::optional<std::string> text = SlotText(slot, size);
    if (!text) {
      Say(std::string(key) + ": no end of text in its " + std::to_string(size) + " bytes");
      return;
    }
    if (std::string problem = records::PathProblem(*text); !problem.empty()) {
      Say(std::string(key) + ": " + problem);
    }
    // An empty path names nothing to look up; whether it is allowed at all is left to PathProblem
    // above.
    if (text->empty()) return;
    // Expanded as VARNCFG's Paths screen expands a path to check it, a
    // host-form value in its DOS form.
    std::string dir = *text;
    const records::Expansion expansion = records::ExpandPath(
        dir, lookup_, [this](const std::string& host) { return view_.ToDos(host); });
    // Either failure of the expansion ends the check here, so no directory is looked up from a
    // path that was not fully expanded.
    if (!expansion.unmapped.empty()) {
      Say(std::string(key) + ": $[" + expansion.unmapped + "] holds the host path " +
          expansion.unmappedValue + ", which no drive of the drive map " + view_.MapText() +
          " holds");
      return;
    }
    if (!expansion.whole) {
      Say(std::string(key) + ": longer than " + std::to_string(records::PathBufferSize - 1) +
          " characters once its $[NAME] references are expanded");
      return;
    }
    if (!directory) {
      // The log file's directory: everything up to its last separator.
      const std::size_t cut = dir.find_last_of("\\/:");
      if (cut == std::string::npos) return;
      dir.resize(cut + 1);
    }
    // "C:\GECHO\" names the directory C:\GECHO; "C:\" stays the root.
    std::string look = dir;
    // The length test keeps a lone "\" whole, and the test for ':' keeps the root's backslash.
    while (look.size() > 1 && (look.back() == '\\' || look.back() == '/') &&
           look[look.size() - 2] != ':') {
      look.pop_back();
    }
    // A bare drive such as "C:" is looked up as its root, "C:\".
    if (look.size() == 2 && look[1] == ':') look += '\\';
    const platform::FindResult found = view_.FindFirst(look);
    // A file of that name is found too, so isDirectory has to be asked as well.
    if (!found.found || !found.isDirectory) {
      Say(std::string(key) + ": directory " + Shown(look) + " does not exist (" + WhereTried(look) +
          ")");
    }
  }

  // For a path that cannot be reached: its drive, what the drive map in use
  // makes of it and the host path looked at.
  std::string WhereTried(const std::string& dosPath) const {
    // The view's current drive counts from 0 for A and applies unless the path names a drive of
    // its own.
    char letter = static_cast<char>('A' + view_.GetDrive());
    if (dosPath.size() >= 2 && dosPath[1] == ':') letter = dosPath[0];
    // HostRoot is asked by index, so the letter must be upper case: "c:\gecho" gives 'C' and index
    // 2.
    letter = records::UpperAscii(letter);
    const std::string drive = std::string(1, letter) + ":";
    const std::string map = "the drive map " + view_.MapText();
    const std::string& root = view_.HostRoot(letter - 'A');
    // An empty root means that the map lacks the drive; this is settled before ToHost is asked, so
    // that a none from ToHost can be reported as a missing root.
    if (root.empty()) return "drive " + drive + " is not in " + map;
    const std::optional<std::string> host = view_.ToHost(dosPath);
    if (!host) return "drive " + drive + " is " + root + " in " + map + "; " + root + " is missing";
    return "drive " + drive + " is " + root + " in " + map + "; tried " + *host;
  }

  void Width(const std::string& key, std::uint8_t width) {
    if (!records::IsAreatagWidth(width)) {
      Say(key + ": " + std::to_string(width) + " is neither 0 (auto-adjust) nor 18 to 50");
    }
  }

  // Both ends are allowed. Taking the value as an int makes a byte field print as a number.
  void Range(const std::string& key, int value, int min, int max) {
    if (value < min || value > max) {
      Say(key + ": " + std::to_string(value) + " is outside " + std::to_string(min) + " to " +
          std::to_string(max));
    }
  }

  // No check ends the entry, so one entry can give several findings, each under the same prefix.
  void Entry(const std::string& prefix, const records::ScheduleRecord& r) {
    const std::optional<std::string> name = SlotText(r.reportName, sizeof r.reportName);
    if (!name) {
      Say(prefix + "reportName: no end of text in its 16 bytes");
    } else if (std::string problem = records::ReportNameProblem(*name); !problem.empty()) {
      Say(prefix + "reportName: " + Shown(*name) + " " + problem);
    }
    const unsigned type = r.typeAndOptions & records::TypeMask;
    // type & (type - 1) clears the lowest set bit, so anything left means more than one type: 06h
    // & 05h leaves 04h and is reported, 08h & 07h leaves 0 and passes. Zero names no type and
    // needs its own test, as does a single bit above 80h.
    if (type == 0 || type > 0x80 || (type & (type - 1)) != 0) {
      char text[8];
      // The whole word is printed, options included, not only the type bits that were tested.
      std::snprintf(text, sizeof text, "%04Xh", r.typeAndOptions);
      Say(prefix + "reportType: typeAndOptions " + text + " names no single report type");
    }
    const std::uint16_t rule = r.whenRule;
    // Weekly has no bit of its own: it is the rule with none of the three kind bits set.
    const bool weekly =
        (rule & (records::WhenDaily | records::WhenMonthly | records::WhenYearly)) == 0;
    if (weekly && (rule & records::WhenWeekdayMask) == 0) {
      Say(prefix + "days: a weekly rule with no day is never due");
    }
    // Day and month are checked whatever the kind of the rule, also where a daily or weekly rule
    // has no use for them.
    Range(prefix + "dayOfMonth", r.dayOfMonth, 1, 31);
    Range(prefix + "month", r.month, 1, 12);
    Width(prefix + "areatagWidth", r.areatagWidth);
    if (r.notBefore.hour > 23) {
      Say(prefix + "notBefore: hour " + std::to_string(r.notBefore.hour) + " is outside 0 to 23");
    }
    if (r.notBefore.minute > 59) {
      Say(prefix + "notBefore: minute " + std::to_string(r.notBefore.minute) +
          " is outside 0 to 59");
    }
    const std::optional<std::string> command = SlotText(r.command, sizeof r.command);
    if (!command) {
      Say(prefix + "command: no end of text in its 80 bytes");
    } else if (std::string problem = records::CommandProblem(*command); !problem.empty()) {
      Say(prefix + "command: " + problem);
    }
    const int year = r.lastRun.year;
    // Year 0 marks a schedule that has not run yet, so its day and month are not judged.
    if (year != 0 && !records::IsCalendarDate(year, r.lastRun.month, r.lastRun.day)) {
      char date[32];
      std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, r.lastRun.month, r.lastRun.day);
      Say(prefix + "lastRun: " + date + " is no day of the calendar");
    }
  }

  const platform::DosView& view_;
  EnvLookup lookup_;
};

}  // namespace

std::vector<std::string> CheckFiles(const Bytes& config, const std::optional<Bytes>& schedule,
                                    const platform::DosView& view, EnvLookup lookup) {
  Checker checker(view, std::move(lookup));
  checker.Config(config);
  // Having no SCHEDULE.DAT is no finding; an empty one is, as it lacks the revision byte.
  if (schedule) checker.Schedule(*schedule);
  return checker.findings;
}

}  // namespace config
