// The run-long state of VARNCFG's setup core: the two configuration records,
// the main menu's tables and what the path screens need from the outside.
// The program (or a test) owns one; the tables' entries are bound to it.
#pragma once

#include <functional>
#include <string>

#include "colours/info_screen.h"
#include "records/config_record.h"
#include "records/path_expand.h"
#include "setup/path_disk.h"

namespace records {
class ConfigFile;
class ProgramDirectory;
}  // namespace records
#include "toolkit/window.h"

namespace setup {

// Index of the main menu's "Scheduler" entry, and of its "Setup colors"
// entry, disabled on a monochrome screen.
inline constexpr int SchedulerIndex = 2;
inline constexpr int SetupColoursIndex = 3;

struct SetupState;

// The menu engine writes geometry into its tables, so each run has its own.
// The headers point into the item arrays: neither copied nor moved. The
// entries are bound to `state`, the tables' owner, and to the tables
// themselves; the "Scheduler" entry works on the scheduler's own state and
// is bound by whoever owns that (BindScheduler), doing nothing until then.
struct MenuTables {
  explicit MenuTables(SetupState& state);
  MenuTables(const MenuTables&) = delete;
  MenuTables& operator=(const MenuTables&) = delete;

  void BindScheduler(toolkit::MenuHandler handler);

  toolkit::MenuItem mainItems[7];
  toolkit::MenuHeader mainMenu;
  toolkit::MenuItem pathsItems[4];
  toolkit::MenuHeader pathsMenu;
  toolkit::MenuItem optionsItems[4];
  toolkit::MenuHeader optionsMenu;
  colours::InfoWindow infoWindow;
};

// Looks up an environment variable; null when it is not set.
using EnvLookup = records::EnvLookup;

struct SetupState {
  SetupState();
  SetupState(const SetupState&) = delete;
  SetupState& operator=(const SetupState&) = delete;

  records::ConfigRecord workingConfig{};    // edited in place by every screen
  records::ConfigRecord referenceConfig{};  // as read, with the start-up marks

  MenuTables menus;

  // Drives and directories as DOS sees them; checks and creation go here.
  PathDisk* disk = nullptr;
  // The environment for GE and $[NAME]; getenv unless a test replaces it.
  EnvLookup getEnv;
  // The DOS form of the directory VARNCFG was started in, with a trailing
  // backslash, or empty when it has none: the reports directory of a new
  // record.
  std::string startDirectory;
  // The directory the run works in (VARN.CFG, SCHEDULE.DAT), held open
  // for the whole run; null in tests that do without it.
  records::ProgramDirectory* directory = nullptr;
  // VARN.CFG while it is held (from its opening to the end of the main
  // loop), and whether this run created it.
  records::ConfigFile* configFile = nullptr;
  bool newFile = false;
  // The directory was seen renamed or removed, and the user was told.
  bool toldDirectoryMoved = false;
};

// True when the record the screens edit differs from the one VARN.CFG holds
// (as read, or as last written): a change not saved yet. The opened-by-
// VARNCFG mark is in both, so it alone is no change.
bool HasUnsavedChanges(const SetupState& state);

}  // namespace setup
