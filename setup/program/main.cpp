// VARNCFG: the set-up program of VARN. Wires the real terminal, the DOS view
// and every subsystem's run-long state to the setup core's main flow.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "colours/color_setup.h"
#include "platform/dos_view.h"
#include "platform/signals.h"
#include "platform/tty/real_terminal.h"
#include "schedule/schedule_screen.h"
#include "setup/config_file.h"
#include "setup/dos_view_disk.h"
#include "setup/main_flow.h"
#include "setup/setup_state.h"
#include "shell/dos_shell.h"
#include "shell/exec.h"
#include "toolkit/toolkit.h"

namespace {

std::string WorkingDirectory() {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::current_path(error);
  return error ? std::string() : path.string();
}

}  // namespace

int main() {
  // The signals as VARNCFG found them, before anything here changes one:
  // the command processor of the Alt-Z shell gets them back.
  const platform::InheritedSignals inheritedSignals = platform::InheritedSignals::Capture();
  // A write beyond the file size limit is reported like any failed write.
  std::signal(SIGXFSZ, SIG_IGN);

  std::string error;
  std::unique_ptr<platform::RealTerminal> terminal = platform::RealTerminal::Open(error);
  if (!terminal) {
    std::fprintf(stderr, "VARNCFG: %s\n", error.c_str());
    return 1;
  }
  toolkit::Toolkit tk(*terminal);

  platform::DosView view = platform::DosView::FromEnvironment();
  setup::DosViewDisk disk(view);

  setup::SetupState state;
  state.disk = &disk;
  state.getEnv = [](const char* name) -> const char* { return std::getenv(name); };
  state.startDirectory = setup::StartDirectoryText(view, WorkingDirectory());
  tk.Provide(state);

  colours::ColourState colourState;
  colourState.config = &state.workingConfig;
  tk.Provide(colourState);

  schedule::SchedulerState schedulerState;
  schedulerState.config = &state.workingConfig;
  schedulerState.dosView = &view;
  tk.Provide(schedulerState);

  shell::ExecState execState;
  execState.signals = &inheritedSignals;
  shell::ShellState shellState;
  shellState.exec = &execState;
  shellState.dosView = &view;
  shellState.environment = shell::ProcessEnvironment();
  tk.Provide(shellState);
  tk.dosShell = shell::DosShell;

  setup::ChoosePalette(tk, state);
  tk.InitToolkit();
  setup::ConfigFile file(state.configDirectory);
  const int code = setup::RunSetup(tk, state, file);
  // The restored screen and cursor are shown before the terminal is handed
  // back: on a terminal without an alternate screen they are what remains.
  tk.screen.Present();
  terminal->Shutdown();
  return code;
}
