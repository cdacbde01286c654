// Every subsystem's run-long state, wired to one Toolkit the way VARNCFG
// runs: the program, the screenshot tool and the whole-program tests build
// the same thing through here.
#pragma once

#include <string>

#include "colours/color_setup.h"
#include "platform/dos_view.h"
#include "records/program_directory.h"
#include "schedule/schedule_screen.h"
#include "setup/dos_view_disk.h"
#include "setup/setup_state.h"
#include "shell/dos_shell.h"
#include "shell/exec.h"

namespace toolkit {
class Toolkit;
}

namespace setup {

struct ProgramStates {
  // `view` gives the drives and directories; `getEnv` the environment for
  // GE, $[NAME] and %NAME%; `startDirectory` the host directory VARNCFG
  // was started in, held open as the run's directory. Provides every state
  // to `tk` and sets its Alt-Z hook.
  ProgramStates(toolkit::Toolkit& tk, platform::DosView& view, const EnvLookup& getEnv,
                const std::string& startDirectory);
  ProgramStates(const ProgramStates&) = delete;
  ProgramStates& operator=(const ProgramStates&) = delete;

  records::ProgramDirectory directory;
  DosViewDisk disk;
  SetupState setup;
  colours::ColourState colours;
  schedule::SchedulerState scheduler;
  shell::ExecState exec;
  shell::ShellState shell;
};

// From the palette to the end of the run: returns the exit code of an
// orderly end, with the screen below the header restored.
int RunVarncfg(toolkit::Toolkit& tk, ProgramStates& states);

}  // namespace setup
