/*
 * Opens the screens behind three main menu entries and shows and changes the values of the Options
 * screen. The menu engine calls the handlers both to draw an entry and to act on a choice, and the
 * action argument tells the two apart. Changes go straight into the working record, so nothing
 * here writes to disk.
 */
#include "setup/main_menu.h"

#include "colours/info_screen.h"
#include "setup/setup_state.h"
#include "toolkit/dialog_window.h"
#include "toolkit/menu.h"
#include "toolkit/menu_items.h"
#include "toolkit/toolkit.h"

namespace setup {

int OpenSubMenu(toolkit::Toolkit& tk, MenuTables& menus, toolkit::MenuHeader* /*table*/,
                std::uint8_t action, std::uint8_t index, int /*labelWidth*/) {
  // The engine sends every entry's draw call here; only a choice opens.
  if (action != toolkit::MenuSelect) return 0;
  if (index != 0 && index != 1 && index != 4) return 0;

  // The guard has to be a named object: it lives until the function returns, and so spans the
  // whole run of the chosen screen.
  const toolkit::InactiveFrame inactive(tk, &menus.mainMenu);
  if (index == 4) return colours::RunInfoWindow(tk, menus.infoWindow);
  toolkit::MenuHeader& sub = index == 0 ? menus.pathsMenu : menus.optionsMenu;
  toolkit::CentreWindow(tk, sub);
  return toolkit::RunMenu(tk, sub);
}

// A nonzero byte counts as yes. A stored 5 shows as Yes, and the next two choices make it 0 and
// then 1.
const char* KeepSummaryText(std::uint8_t value) { return value == 0 ? "No " : "Yes "; }

const char* LogLevelText(std::uint8_t logFlags) {
  return (logFlags & records::VerboseLog) != 0 ? "Verbose" : "Normal ";
}

const char* LogStyleText(std::uint8_t style) {
  static constexpr const char* Names[records::LogStyleCount] = {"FrontDoor", "Binkley  ",
                                                                "QuickBBS ", "D'Bridge "};
  return style < records::LogStyleCount ? Names[style] : nullptr;
}

int OptionFieldHandler(toolkit::Toolkit& tk, SetupState& state, toolkit::MenuHeader* /*table*/,
                       std::uint8_t action, std::uint8_t index, int labelWidth) {
  records::ConfigRecord& config = state.workingConfig;
  const bool select = action == toolkit::MenuSelect;
  const char* text = nullptr;
  switch (index) {
    case 0:
      if (select) {
        config.keepSummaryLog = config.keepSummaryLog == 0 ? 1 : 0;
        // Right after switching on the text is one blank shorter.
        text = config.keepSummaryLog != 0 ? "Yes" : "No ";
      } else {
        text = KeepSummaryText(config.keepSummaryLog);
      }
      break;
    case 1:
      // Flips the one bit and keeps the other flags, such as OpenedBySetup.
      if (select) config.logFlags ^= records::VerboseLog;
      text = LogLevelText(config.logFlags);
      break;
    case 2:
      if (select) {
        // Steps to the next style and wraps to the first. With four styles 3 becomes 0, and so
        // does an out-of-range 9 from the file, which makes the value valid again.
        const int next = config.logFileStyle + 1;
        config.logFileStyle = static_cast<std::uint8_t>(next < records::LogStyleCount ? next : 0);
      }
      text = LogStyleText(config.logFileStyle);
      break;
    default:
      break;
  }
  // Reached for an unknown index or for a stored style without a name, whose value is then left
  // undrawn.
  if (text == nullptr) return 0;
  const toolkit::MenuHeader& options = state.menus.optionsMenu;
  tk.screen.PutStringXY(toolkit::ValueColumn(options, labelWidth), toolkit::ItemRow(options, index),
                        tk.Attr(toolkit::WindowData), text);
  return 0;
}

}  // namespace setup
