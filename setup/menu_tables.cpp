// The main menu, Paths and Options tables.
#include <utility>

#include "colours/colour_setup.h"
#include "setup/main_menu.h"
#include "setup/path_field.h"
#include "setup/setup_state.h"

namespace setup {
namespace {

// Entries start enabled; ChoosePalette may switch one off afterwards.
void SetItem(toolkit::MenuItem& item, std::uint8_t kind, const char* text, const char* help,
             const toolkit::MenuHandler& handler) {
  item.kind = kind;
  item.enabled = 1;
  item.text = text;
  item.help = help;
  item.handler = handler;
}

// Keeps a pointer to the items, not a copy, so the array must live as long as the header.
void SetHeader(toolkit::MenuHeader& header, int width, int height, const char* title,
               toolkit::MenuItem* items) {
  header.width = static_cast<std::int16_t>(width);
  header.height = static_cast<std::int16_t>(height);
  header.title = title;
  header.items = items;
}

}  // namespace

// Runs while the surrounding SetupState is still being constructed. The state may be bound to
// handlers here, but its values must not be read yet.
MenuTables::MenuTables(SetupState& state) {
  using toolkit::BindHandler;
  using toolkit::ItemEntry;
  using toolkit::ItemExit;
  const toolkit::MenuHandler subMenu = BindHandler(OpenSubMenu, *this);
  // An entry's position is the index its handler receives. OpenSubMenu tests for 0, 1 and 4, so
  // moving an entry means changing that test too.
  SetItem(mainItems[0], ItemEntry, "Paths", "Pathnames to use.", subMenu);
  SetItem(mainItems[1], ItemEntry, "Options", "General behaviour of VARN.", subMenu);
  // Has no handler until BindScheduler supplies one.
  SetItem(mainItems[SchedulerIndex], ItemEntry, "Scheduler",
          "Schedule of the reports to be produced.", nullptr);
  SetItem(mainItems[SetupColoursIndex], ItemEntry, "Setup colors",
          "Color palette for VARNCFG to use.",
          BindHandler(colours::ColorSetup, state.workingConfig));
  SetItem(mainItems[4], ItemEntry, "Information", "Copyright notice, general information.",
          subMenu);
  SetItem(mainItems[5], ItemExit, "Exit",
          "Exit setup program. Press $Alt-Z| for DOS-shell (anywhere).", nullptr);
  SetHeader(mainMenu, 0, 0, " Main ", mainItems);

  const toolkit::MenuHandler pathField = BindHandler(PathFieldHandler, state);
  // The order must match FieldByIndex, and PathFieldHandler treats index 0 alone as a file and the
  // others as directories.
  SetItem(pathsItems[0], ItemEntry, "Logfile", "Path and filename of logfile.", pathField);
  SetItem(pathsItems[1], ItemEntry, "Reports", "Directory to place reports in.", pathField);
  SetItem(pathsItems[2], ItemEntry, "GEcho", "Path to the GEcho system directory.", pathField);
  // The width also limits the values: PathFieldHandler leaves 78 minus the label width minus 6
  // columns, so a label width of 10 gives 62.
  SetHeader(pathsMenu, 78, 7, " Paths ", pathsItems);

  const toolkit::MenuHandler optionField = BindHandler(OptionFieldHandler, state);
  // These positions are the cases of the switch in OptionFieldHandler.
  SetItem(optionsItems[0], ItemEntry, "Keep SUMMARY.LOG", "Keep SUMMARY.LOG when finished.",
          optionField);
  SetItem(optionsItems[1], ItemEntry, "Log level", "Normal or verbose logging.", optionField);
  SetItem(optionsItems[2], ItemEntry, "Log file style",
          "FrontDoor, Binkley, QuickBBS or D'Bridge style logging.", optionField);
  SetHeader(optionsMenu, 32, 7, " Options ", optionsItems);
}

// Replaces the handler only; the entry's text, help and enabled state stay as the constructor set
// them.
void MenuTables::BindScheduler(toolkit::MenuHandler handler) {
  mainItems[SchedulerIndex].handler = std::move(handler);
}

SetupState::SetupState() : menus(*this) {}

}  // namespace setup
