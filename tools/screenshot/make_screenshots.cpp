// make_screenshots DEMO_DIR OUT_DIR: runs VARNCFG's own screens on a virtual
// terminal in a demo directory (made by demo/make-demo.sh) and writes a
// picture of each main screen to OUT_DIR/<name>.svg.
//
// The run is the user's first start in that directory: "VARN.CFG not found!",
// Space, the GEcho import, then a walk through the screens, and leaving with
// "N" so that no VARN.CFG stays behind. The pictures are the same on every
// machine: drive C: is the demo directory, GE names it in DOS form, the host
// is shown as an AT, and the build date on the Information screen is fixed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos_view.h"
#include "platform/scan_codes.h"
#include "platform/virtual/virtual_terminal.h"
#include "records/config_file.h"
#include "setup/main_flow.h"
#include "setup/program_states.h"
#include "toolkit/toolkit.h"
#include "tools/screenshot/svg_screenshot.h"

namespace {

std::string Ext(int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }
const std::string Enter = "\r", Esc = "\x1b";
const std::string Down = Ext(platform::ScanDown), Right = Ext(platform::ScanRight);

// Keys to press, then the picture to take once they are used up and the
// program waits for the next key. An empty name takes no picture.
struct Step {
  std::string keys;
  std::string name;
  std::string title;
};

const std::vector<Step>& Walk() {
  static const std::vector<Step> steps = {
      {" ", "", ""},  // at "VARN.CFG not found!"; then the import's notice
      {Enter, "main-menu", "VARNCFG: the main menu"},
      {Enter, "paths", "VARNCFG: the Paths screen"},
      {Esc + Down + Enter, "options", "VARNCFG: the Options screen"},
      {Esc + Down + Enter + Right, "scheduler", "VARNCFG: the Scheduler list"},
      {Enter, "entry-editor", "VARNCFG: the schedule entry editor"},
      {Down + Down + Enter, "groups", "VARNCFG: the group selection"},
      {Esc + Down + Down + Enter, "when", "VARNCFG: the When window"},
      // F9 leaves the entry unchanged, Esc the list (nothing to write).
      {Esc + Ext(platform::ScanF9) + Esc + Down + Enter, "colours",
       "VARNCFG: the colour configuration"},
      {Down + Enter, "colour-picker", "VARNCFG: the colour picker"},
      {Esc + Esc + Down + Enter, "information", "VARNCFG: the Information screen"},
      {"x" + Esc, "", ""},  // "Save changes (Y/N)?"
      {"N", "", ""},
  };
  return steps;
}

// The build date and time change with every build; the picture shows fixed
// ones of the same length in the same place.
void FixBuildDate(screenshot::Grid& grid) {
  static const std::string lead = "This version was compiled on ";
  static const std::string fixed = "Mar 15 2024 at 12:00:00";
  for (int row = 0; row < grid.rows; ++row) {
    std::string text;
    for (int col = 0; col < grid.cols; ++col) text += static_cast<char>(grid.At(col, row).ch);
    const std::size_t at = text.find(lead);
    if (at == std::string::npos) continue;
    for (std::size_t i = 0; i < fixed.size() && at + lead.size() + i < text.size(); ++i) {
      grid.cells[static_cast<std::size_t>(row * grid.cols) + at + lead.size() + i].ch =
          static_cast<std::uint8_t>(fixed[i]);
    }
  }
}

bool Write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: make_screenshots DEMO_DIR OUT_DIR\n", stderr);
    return 2;
  }
  std::error_code error;
  const std::filesystem::path demo = std::filesystem::absolute(argv[1], error);
  const std::filesystem::path out = std::filesystem::absolute(argv[2], error);
  if (error || chdir(demo.c_str()) != 0) {
    std::fprintf(stderr, "make_screenshots: %s: cannot enter\n", argv[1]);
    return 1;
  }
  setenv("VARN_DRIVES", ("C=" + demo.string()).c_str(), 1);
  setenv("GE", "C:\\GECHO", 1);
  unsetenv("NO_COLOR");

  platform::VirtualTerminal terminal(80, 25);
  toolkit::Toolkit tk(terminal);

  platform::DosView view = platform::DosView::FromEnvironment();
  setup::ProgramStates states(
      tk, view, [](const char* name) -> const char* { return std::getenv(name); }, demo.string());
  setup::SetupState& state = states.setup;

  std::size_t next = 0;
  int failures = 0;
  terminal.onExhausted = [&]() -> int {
    if (next > 0) {
      const Step& done = Walk()[next - 1];
      if (!done.name.empty()) {
        screenshot::Grid grid = screenshot::GridFrom(terminal);
        FixBuildDate(grid);
        const std::string path = (out / (done.name + ".svg")).string();
        if (!Write(path, screenshot::RenderSvg(grid, {false, done.title}))) {
          std::fprintf(stderr, "make_screenshots: %s: cannot write\n", path.c_str());
          ++failures;
        }
      }
    }
    // The walk is over while the program still waits: a screen did not
    // come up as expected.
    if (next >= Walk().size()) {
      std::fputs("make_screenshots: VARNCFG did not end after the walk\n", stderr);
      std::exit(1);
    }
    terminal.PushKeys(Walk()[next++].keys);
    return terminal.ReadByte();
  };

  setup::ChoosePalette(tk, state);
  tk.InitToolkit();
  tk.host = {platform::HostAtBios, 0, 0};
  records::ConfigFile file(states.directory);
  const int code = setup::RunSetup(tk, state, file);
  if (next != Walk().size()) {
    std::fprintf(stderr, "make_screenshots: VARNCFG ended after step %zu of %zu\n", next,
                 Walk().size());
    return 1;
  }
  return code != 0 || failures != 0 ? 1 : 0;
}
