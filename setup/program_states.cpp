#include "setup/program_states.h"

#include "records/config_file.h"
#include "setup/main_flow.h"
#include "toolkit/toolkit.h"

namespace setup {

ProgramStates::ProgramStates(toolkit::Toolkit& tk, platform::DosView& view, const EnvLookup& getEnv,
                             const std::string& startDirectory)
    : disk(view) {
  setup.disk = &disk;
  setup.getEnv = getEnv;
  setup.startDirectory = StartDirectoryText(view, startDirectory);
  tk.Provide(setup);

  colours.config = &setup.workingConfig;
  tk.Provide(colours);

  scheduler.config = &setup.workingConfig;
  scheduler.dosView = &view;
  scheduler.getEnv = getEnv;
  tk.Provide(scheduler);

  shell.exec = &exec;
  shell.dosView = &view;
  tk.Provide(shell);
  tk.dosShell = shell::DosShell;
}

int RunVarncfg(toolkit::Toolkit& tk, ProgramStates& states) {
  ChoosePalette(tk, states.setup);
  tk.InitToolkit();
  records::ConfigFile file(states.setup.configDirectory);
  return RunSetup(tk, states.setup, file);
}

}  // namespace setup
