// The state the scheduler keeps for the whole run of VARNCFG: the list of
// schedules, the group names and where both come from.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "records/config_record.h"
#include "records/schedule_file.h"
#include "records/schedule_record.h"

namespace platform {
class DosView;
}

namespace schedule {

// 27 names of at most 20 characters and a NUL: groups A to Z, then the
// autorequested areas ("?").
inline constexpr int GroupNameCount = 27;
inline constexpr int GroupNameSize = 21;
using GroupNameTable = std::array<std::array<char, GroupNameSize>, GroupNameCount>;

// The scheduler's run-long state. The program owns one, fills `config` and
// `dosView`, and binds the main menu's "Scheduler" entry to it.
struct SchedulerState {
  // The schedules, read from SCHEDULE.DAT at most once per run; `loaded`
  // and `modified` live in the list.
  records::ScheduleList list{};

  // Group names from SETUP.GE, read once per run.
  GroupNameTable groupNames{};
  bool groupNamesLoaded = false;

  // The working VARN.CFG record (gechoPath) and the DOS view that opens
  // SETUP.GE through it. Without a DOS view the GEcho path is used as a
  // host path.
  records::ConfigRecord* config = nullptr;
  platform::DosView* dosView = nullptr;

  // Where SCHEDULE.DAT lives.
  std::string directory = ".";

  // Reading and writing SCHEDULE.DAT; tests replace them to make them fail.
  // Unset, records::LoadSchedule and records::SaveSchedule on `directory`.
  std::function<records::LoadOutcome(records::ScheduleList&)> load;
  std::function<int(const records::ScheduleList&)> save;

  // The environment for %NAME% references in the GEcho path; unset, getenv.
  std::function<const char*(const char*)> getEnv;
};

}  // namespace schedule
