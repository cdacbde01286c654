// The main menu, Paths and Options tables.
#include "colours/color_setup.h"
#include "schedule/schedule_screen.h"
#include "setup/main_menu.h"
#include "setup/path_field.h"
#include "setup/setup_state.h"

namespace setup {
namespace {

void SetItem(toolkit::MenuItem& item, std::uint8_t kind, const char* text, const char* help,
             toolkit::MenuHandler handler) {
  item.kind = kind;
  item.enabled = 1;
  item.text = text;
  item.help = help;
  item.handler = handler;
}

void SetHeader(toolkit::MenuHeader& header, int width, int height, const char* title,
               toolkit::MenuItem* items) {
  header.width = static_cast<std::int16_t>(width);
  header.height = static_cast<std::int16_t>(height);
  header.title = title;
  header.items = items;
}

}  // namespace

MenuTables::MenuTables() {
  using toolkit::ItemEntry;
  using toolkit::ItemExit;
  SetItem(mainItems[0], ItemEntry, "Paths", "Pathnames to use.", OpenSubMenu);
  SetItem(mainItems[1], ItemEntry, "Options", "General behaviour of VARN.", OpenSubMenu);
  SetItem(mainItems[2], ItemEntry, "Scheduler", "Schedule of the reports to be produced.",
          schedule::ScheduleScreen);
  SetItem(mainItems[SetupColorsIndex], ItemEntry, "Setup colors",
          "Color palette for VARNCFG to use.", colours::ColorSetup);
  SetItem(mainItems[4], ItemEntry, "Information", "Copyright notice, general information.",
          OpenSubMenu);
  SetItem(mainItems[5], ItemExit, "Exit",
          "Exit setup program. Press $Alt-Z| for DOS-shell (anywhere).", nullptr);
  SetHeader(mainMenu, 0, 0, " Main ", mainItems);

  SetItem(pathsItems[0], ItemEntry, "Logfile", "Path and filename of logfile.", PathFieldHandler);
  SetItem(pathsItems[1], ItemEntry, "Reports", "Directory to place reports in.", PathFieldHandler);
  SetItem(pathsItems[2], ItemEntry, "GEcho", "Path to the GEcho system directory.",
          PathFieldHandler);
  SetHeader(pathsMenu, 78, 7, " Paths ", pathsItems);

  SetItem(optionsItems[0], ItemEntry, "Keep SUMMARY.LOG", "Keep SUMMARY.LOG when finished.",
          OptionFieldHandler);
  SetItem(optionsItems[1], ItemEntry, "Log level", "Normal or verbose logging.",
          OptionFieldHandler);
  SetItem(optionsItems[2], ItemEntry, "Log file style",
          "FrontDoor, Binkley, QuickBBS or D'Bridge style logging.", OptionFieldHandler);
  SetHeader(optionsMenu, 32, 7, " Options ", optionsItems);
}

SetupState::SetupState() = default;

}  // namespace setup
