// VARNCFG pointed at with the mouse: each click, turn of the wheel or press
// of the right button stands for keys, and the whole program goes exactly
// as it goes with those keys, screen for screen and in the files it writes.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos_view.h"
#include "platform/virtual/virtual_terminal.h"
#include "records/schedule_record.h"
#include "setup/program_states.h"
#include "tests/support/file_bytes.h"
#include "tests/support/mouse_events.h"
#include "tests/support/patterned_config.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/screen_keys.h"
#include "toolkit/toolkit.h"

namespace setup::testing {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;
using platform::MouseButton;
using platform::MouseEvent;

// One step of a script. The typed run sends `keys` (none: the step is
// left out of it); the pointed run sends `mouse`, or `keys` when there is
// no mouse report.
struct Step {
  std::string keys;
  std::vector<MouseEvent> mouse = {};
};

struct Outcome {
  std::vector<std::string> screens;  // when each step was asked for, then the last
  int code = -1;
  Bytes config, schedule;
};

// Every cell's character and attribute, and the cursor.
std::string Snapshot(const platform::VirtualTerminal& t) {
  std::string all;
  for (int y = 1; y <= 25; ++y) {
    all += t.Row(y) + "|";
    for (int x = 1; x <= 80; ++x) all.push_back(static_cast<char>(t.At(x, y).attr));
    all += "\n";
  }
  all += "cursor " + std::to_string(t.CursorCol()) + "," + std::to_string(t.CursorRow()) + " " +
         std::to_string(static_cast<int>(t.Cursor()));
  return all;
}

// Two schedules, so that the list has somewhere to go.
Bytes TwoSchedules() {
  Bytes bytes{records::ScheduleRevision};
  records::ScheduleRecord record = records::DefaultScheduleRecord;
  for (const char* name : {"FIRST.TXT", "SECOND.TXT"}) {
    std::snprintf(record.reportName, sizeof record.reportName, "%s", name);
    const auto* p = reinterpret_cast<const unsigned char*>(&record);
    bytes.insert(bytes.end(), p, p + sizeof record);
  }
  return bytes;
}

Outcome RunProgram(const std::vector<Step>& steps, bool pointed) {
  ScratchDir scratch;
  const fs::path c = scratch.path() / "c";
  fs::create_directories(c);
  WriteBytes(c / "VARN.CFG", PatternedConfig(512));
  WriteBytes(c / "SCHEDULE.DAT", TwoSchedules());
  const fs::path before = fs::current_path();
  fs::current_path(c);

  Outcome out;
  platform::VirtualTerminal terminal(80, 25);
  std::size_t next = 0;
  terminal.onExhausted = [&]() -> int {
    out.screens.push_back(Snapshot(terminal));
    while (next < steps.size()) {
      const Step& step = steps[next++];
      if (pointed && !step.mouse.empty()) {
        for (const MouseEvent& e : step.mouse) terminal.PushMouse(e);
      } else if (!step.keys.empty()) {
        terminal.PushKeys(step.keys);
      } else {
        continue;  // a click that stands for nothing: the typed run has no step
      }
      return terminal.ReadByte();
    }
    ADD_FAILURE() << "VARNCFG asked for more than the script gives";
    std::abort();
  };
  toolkit::Toolkit tk(terminal);
  platform::DosView view("C=" + c.string(), c.string());
  const EnvLookup noEnv = [](const char*) -> const char* { return nullptr; };
  ProgramStates states(tk, view, noEnv, c.string());
  out.code = RunVarncfg(tk, states);
  out.screens.push_back(Snapshot(terminal));
  out.config = FileBytes(c / "VARN.CFG");
  out.schedule = FileBytes(c / "SCHEDULE.DAT");
  fs::current_path(before);
  EXPECT_EQ(next, steps.size()) << "steps never asked for";
  return out;
}

}  // namespace

// The lines of two snapshots that differ: the pointed run's, then the typed run's.
std::string Differences(const std::string& pointed, const std::string& typed) {
  std::string out;
  std::size_t a = 0, b = 0;
  for (int line = 1; a < pointed.size() || b < typed.size(); ++line) {
    const std::size_t ea = std::min(pointed.find('\n', a), pointed.size());
    const std::size_t eb = std::min(typed.find('\n', b), typed.size());
    const std::string la = pointed.substr(a, ea - a), lb = typed.substr(b, eb - b);
    if (la != lb) {
      out += "row " + std::to_string(line) + " pointed: " + la.substr(0, la.find('|')) + "\n";
      out += "row " + std::to_string(line) + " typed:   " + lb.substr(0, lb.find('|')) + "\n";
    }
    a = ea + 1;
    b = eb + 1;
  }
  return out;
}

// The screens of the pointed run against those of the typed run: step i of
// the pointed run is compared with the typed step it stands for.
void ExpectSameRun(const std::vector<Step>& steps, const char* name) {
  const Outcome typed = RunProgram(steps, false);
  const Outcome pointed = RunProgram(steps, true);
  std::size_t t = 0;
  for (std::size_t i = 0; i < pointed.screens.size(); ++i) {
    if (t >= typed.screens.size()) {
      ADD_FAILURE() << name << ": the pointed run goes on past the typed one";
      break;
    }
    if (pointed.screens[i] != typed.screens[t]) {
      ADD_FAILURE() << name << ": before step " << i << " the runs differ:\n"
                    << Differences(pointed.screens[i], typed.screens[t]);
      break;
    }
    if (i < steps.size() && !steps[i].keys.empty()) ++t;
  }
  EXPECT_EQ(t + 1, typed.screens.size()) << name;
  EXPECT_EQ(pointed.code, typed.code) << name;
  EXPECT_EQ(pointed.config, typed.config) << name;
  EXPECT_EQ(pointed.schedule, typed.schedule) << name;
}

// Main menu: columns 34 to 47 inside its frame, Paths on row 10 to Exit on
// row 15. Options: columns 26 to 55, its items on rows 12 to 14.
TEST(Mouse, MenusChooseTheItemClickedAndTheWheelMovesTheBar) {
  const std::vector<Step> steps = {
      {Down + Enter, ClickAt(40, 11)},  // Options
      {Enter, ClickAt(55, 12)},         // Keep SUMMARY.LOG: Yes
      {Down, WheelAt(true, 60, 20)},    // the wheel anywhere moves the bar
      {Up, WheelAt(false, 1, 1)},
      {Esc, ClickAt(30, 30, 0, MouseButton::Right)},         // the right button is Esc
      {Down + Down + Down + Down + Enter, ClickAt(34, 15)},  // Exit, at its first column
      {"Y"},
  };
  ExpectSameRun(steps, "main menu and Options");
  const Outcome pointed = RunProgram(steps, true);
  EXPECT_EQ(pointed.config[368], 1) << "Keep SUMMARY.LOG switched on and saved";
}

TEST(Mouse, ClicksBesideTheItemsDoNothing) {
  const std::vector<Step> steps = {
      {"", ClickAt(33, 10)},  // the menu's left frame
      {"", ClickAt(48, 12)},  // its right frame
      {"", ClickAt(40, 9)},   // the empty row under the title
      {"", ClickAt(40, 16)},  // the empty row above the bottom frame
      {"", ClickAt(49, 12)},  // the shadow
      {"", ClickAt(10, 20)},  // the backdrop
      {"", ClickAt(5, 2)},    // the header
      {"", ClickAt(5, 25)},   // the help line
      {"", ClickAt(40, 11, 0, MouseButton::Middle)},
      {"", ClickAt(40, 11, 0, MouseButton::Left, platform::MouseCtrl)},
      {"", ClickAt(40, 11, 0, MouseButton::Left, platform::MouseAlt)},
      {"", ClickAt(40, 11, 0, MouseButton::Right, platform::MouseShift)},
      {"", {MouseAt(MouseButton::Left, false, 40, 11)}},  // a release alone
      {Esc},
  };
  ExpectSameRun(steps, "beside the items");
}

const std::string F10 = Ext(0x44);
const std::string ToScheduler = Down + Down + Enter;

// The list window: columns 1 to 80, rows 6 to 19; the form's rows are Name
// 8, Type 9, Groups 11, Options 12 (and 13), When 15 (and 16), Execute 17.
TEST(Mouse, TheScheduleFormOpensOnADoubleClickAndItsFieldsTakeTheBar) {
  const std::vector<Step> steps = {
      {ToScheduler, ClickAt(40, 12)},
      {"", ClickAt(30, 8, 1000)},           // one click on the entry shown: nothing
      {Enter, ClickAt(30, 9, 1500)},        // the second within 500 ms opens it
      {Down + Down, ClickAt(5, 11, 5000)},  // the bar to Groups
      {"", ClickAt(5, 11, 6000)},           // again, but too late for a double click
      {Enter, ClickAt(50, 11, 6400)},       // a double click on the field opens it
      {Enter},                              // the notice that SETUP.GE is not there
      {Esc},
      {Down, WheelAt(true, 1, 1)},           // the wheel moves the bar too
      {"", ClickAt(40, 10, 9000)},           // the empty row between the fields
      {Down, ClickAt(60, 16, 9050)},         // When's second line, from Options
      {Up, ClickAt(60, 13, 9080)},           // Options' second line
      {Up + Up + Up, ClickAt(60, 8, 9100)},  // Name, from Options
      {Down, ClickAt(60, 9, 20000)},
      {"", ClickAt(60, 9, 20501)},     // 501 ms later: still one click
      {Enter, ClickAt(60, 9, 21001)},  // 500 ms after that: the pair
      {Esc},
      {F10},
      {Esc, ClickAt(1, 1, 30000, MouseButton::Right)},
      {Esc},
  };
  ExpectSameRun(steps, "schedule list and entry editor");
}

// Groups to include: A to N in column 13 (letters at 14) on rows 6 to 19,
// O to Z and ? in column 38 on rows 6 to 18.
TEST(Mouse, GroupsAreToggledByTheirLetters) {
  const std::vector<Step> steps = {
      {ToScheduler},
      {Enter + Down + Down + Enter},
      // The notice that SETUP.GE is not there: a prompt box takes no clicks,
      // and the right button is Esc, one of its keys (any key).
      {"", ClickAt(30, 12)},
      {"", ClickAt(15, 11)},
      {Esc, ClickAt(79, 24, 0, MouseButton::Right)},
      {"A", ClickAt(14, 6)},
      {"N", ClickAt(30, 19)},  // on its name
      {"?", ClickAt(62, 18)},  // the right column's last cell
      {"O", ClickAt(38, 6)},
      {Down, WheelAt(true, 20, 10)},
      {"", ClickAt(12, 10)},  // the frame
      {"", ClickAt(63, 6)},   // the frame on the right
      {"", ClickAt(40, 19)},  // under the right column
      {Esc, ClickAt(5, 5, 0, MouseButton::Right)},
      {F10},
      {Esc},
      {Esc},
  };
  ExpectSameRun(steps, "groups");
}

const std::string Home = Ext(0x47), End = Ext(0x4F);

// Type: rows 7 to 15, columns 13 to 27. Options: rows 11 to 15, columns 13
// to 36. When: rows 13 to 15, columns 13 to 60. The days: rows 10 (Sun) to
// 16 (Sat), columns 37 to 44.
TEST(Mouse, TheFieldWindowsChooseTheRowClicked) {
  const std::vector<Step> steps = {
      {ToScheduler},
      {Enter},
      {Down + Enter},
      {"", ClickAt(12, 10)},  // the Type window's frame
      {"", ClickAt(20, 16)},  // its empty bottom row
      {Down + Down + Down + Enter, ClickAt(20, 10)},
      {Down + Down + Enter},
      {Down + Enter, ClickAt(20, 12)},                // Include visible
      {Down + Down + Down + Enter, ClickAt(36, 15)},  // Areatag width
      {"30\r"},
      {Up, WheelAt(false, 70, 3)},
      {Esc, ClickAt(20, 12, 0, MouseButton::Right)},
      {Down + Enter},
      {"", ClickAt(12, 14)},                          // the When window's frame
      {Enter, ClickAt(60, 13)},                       // How often: Daily to Weekly
      {Down + Enter, ClickAt(13, 14)},                // on which days
      {Down + Enter, ClickAt(40, 11)},                // Mon
      {Down + Down + Down + Enter, ClickAt(44, 14)},  // Thu
      {Up, WheelAt(false, 40, 12)},
      {"", ClickAt(40, 17)},  // under Sat
      {"", ClickAt(45, 12)},  // the frame
      {Esc, ClickAt(40, 12, 0, MouseButton::Right)},
      {Down + Enter, ClickAt(30, 15)},  // Not before
      {"06\r30\r"},
      {Esc},
      {F10},
      {Esc},
      {Esc},
  };
  ExpectSameRun(steps, "type, options and when");
}

// The report name's field: columns 12 to 26 of row 8, FIRST.TXT in it.
TEST(Mouse, AClickInAFieldPutsTheCursorThereUpToTheTextsEnd) {
  const std::vector<Step> steps = {
      {ToScheduler},
      {Enter},
      {Enter},
      {Home + Right + Right, ClickAt(14, 8)},
      {"X"},
      {End, ClickAt(26, 8)},  // past the text's end: at its end
      {"", ClickAt(14, 9)},
      {Home, ClickAt(12, 8)},
      {"", ClickAt(27, 8)},  // beside the field
      {"", WheelAt(true, 14, 8)},
      {"Y"},
      {Enter},
      {Enter},
      {"Q"},
      {Esc, ClickAt(14, 8, 0, MouseButton::Right)},  // Esc: the text as it was
      {F10},
      {Esc},
      {Esc},
  };
  ExpectSameRun(steps, "line editor");
  const Outcome pointed = RunProgram(steps, true);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pointed.schedule.data()) + 1, 11),
            std::string("YFIXRST.TXT", 11));
}

// The roles: rows 6 to 16, columns 4 to 20 and 21 to 37. The colour grid:
// cell (c, r) at columns 45 + 2c and 46 + 2c of row 6 + r; the character
// grid at columns 7 + 2c and 8 + 2c of row 7 + r.
TEST(Mouse, PickersChooseTheCellClicked) {
  const int colour = toolkit::DefaultColorPalette[13];
  const int bg = toolkit::DefaultColorPalette[toolkit::BgCharacter];
  const auto arrows = [](int fromCol, int fromRow, int toCol, int toRow) {
    std::string keys;
    for (; fromCol < toCol; ++fromCol) keys += Right;
    for (; fromCol > toCol; --fromCol) keys += Left;
    for (; fromRow < toRow; ++fromRow) keys += Down;
    for (; fromRow > toRow; --fromRow) keys += Up;
    return keys + Enter;
  };
  const std::vector<Step> steps = {
      {Down + Down + Down + Enter, ClickAt(34, 13)},
      {Times(13, Down) + Enter, ClickAt(25, 8)},  // role 13, in the right column
      {"", WheelAt(true, 50, 10)},
      {"", ClickAt(44, 10)},  // beside the grid
      {arrows(colour & 15, colour >> 4, 5, 3), ClickAt(56, 9)},
      {Down, WheelAt(true, 10, 10)},
      {Times(14, Up) + Enter, ClickAt(10, 6)},  // role 0, the background character
      {arrows(bg & 15, bg >> 4, 0, 12), ClickAt(7, 19)},
      {Esc},
      {Esc},
      {"Y"},
  };
  ExpectSameRun(steps, "colour and character pickers");
  const Outcome pointed = RunProgram(steps, true);
  EXPECT_EQ(pointed.config[372 + 13], 0x35) << "background 3, foreground 5";
  EXPECT_EQ(pointed.config[372], 0xC0) << "row 12, column 0";
}

}  // namespace setup::testing
