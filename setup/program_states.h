// Every subsystem's run-long state, owned here once and wired the way
// VARNCFG runs: each screen's menu entry is bound to the state it works on
// (its type checked by the compiler), and the Alt-Z hook to the shell's.
// The program, the screenshot tool and the whole-program tests build the
// same thing through here.
#pragma once

#include <string>

#include "platform/dos_view.h"
#include "records/program_directory.h"
#include "records/write_steps.h"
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
  // was started in, held open as the run's directory. Sets the Alt-Z hook
  // of `tk`.
  ProgramStates(toolkit::Toolkit& tk, platform::DosView& view, const EnvLookup& getEnv,
                const std::string& startDirectory);
  ProgramStates(const ProgramStates&) = delete;
  ProgramStates& operator=(const ProgramStates&) = delete;

  records::ProgramDirectory directory;
  // Every write step of VARN.CFG and SCHEDULE.DAT; a test may set others
  // before the run.
  const records::WriteSteps* writeSteps = &records::SystemWriteSteps();
  DosViewDisk disk;
  SetupState setup;
  schedule::SchedulerState scheduler;
  shell::ExecState exec;
  shell::ShellState shell;
};

// From the palette to the end of the run: returns the exit code of an
// orderly end, with the screen below the header restored.
int RunVarncfg(toolkit::Toolkit& tk, ProgramStates& states);

}  // namespace setup
