// The Scheduler entry of the main menu: the list of SCHEDULE.DAT's entries,
// and the state the scheduler keeps for the whole run of VARNCFG.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "records/schedule_file.h"
#include "records/schedule_record.h"
#include "records/config_record.h"
#include "toolkit/toolkit.h"
#include "toolkit/window.h"

namespace platform {
class DosView;
}

namespace schedule {

// 27 names of at most 20 characters and a NUL: groups A to Z, then the
// autorequested areas ("?").
inline constexpr int GroupNameCount = 27;
inline constexpr int GroupNameSize = 21;
using GroupNameTable = std::array<std::array<char, GroupNameSize>, GroupNameCount>;

// The scheduler's run-long state. The program creates one, fills `config`
// and `dosView`, and hands it over with tk.Provide(state).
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

// The MenuHandler of the "Scheduler" entry: runs the list screen over the
// main menu `table`. Needs tk.Get<SchedulerState>(). Returns 0.
int ScheduleScreen(toolkit::Toolkit& tk, toolkit::MenuHeader* table, std::uint8_t action,
                   std::uint8_t index, int labelWidth);

}  // namespace schedule
