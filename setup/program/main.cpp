// VARNCFG: the set-up program of VARN. Wires the real terminal, the DOS view
// and every subsystem's run-long state to the setup core's main flow.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "platform/dos_view.h"
#include "platform/signals.h"
#include "platform/tty/real_terminal.h"
#include "setup/program_states.h"
#include "shell/dos_shell.h"
#include "toolkit/toolkit.h"
#include "version/command_line.h"

namespace {

constexpr const char* Usage =
    "Usage: varncfg [--help] [--version]\n"
    "The full-screen set-up program of VARN, the echomail statistics keeper.\n"
    "Run it in the directory of VARN's files: it edits VARN.CFG and SCHEDULE.DAT\n"
    "there. A new VARN.CFG takes its paths from GEcho's SETUP.GE, found through GE.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "See varncfg(1).\n";

std::string WorkingDirectory() {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::current_path(error);
  return error ? std::string() : path.string();
}

}  // namespace

int main(int argc, char** argv) {
  // Answered before the terminal or any file is touched.
  const version::CommandLine line = version::ReadCommandLine(argc, argv);
  if (line != version::CommandLine::Run) return version::Answer(line, "varncfg", Usage);

  // The signals as VARNCFG found them, before anything here changes one:
  // the command processor of the Alt-Z shell gets them back.
  const platform::InheritedSignals inheritedSignals = platform::InheritedSignals::Capture();
  // However the run ends from here on (platform/ending.h), a VARN.CFG it
  // created and has not saved is taken away again, the Alt-Z shell ends
  // with it and the terminal is given back.
  std::string error;
  std::unique_ptr<platform::RealTerminal> terminal = platform::RealTerminal::Open(error);
  if (!terminal) {
    std::fprintf(stderr, "VARNCFG: %s\n", error.c_str());
    return 1;
  }
  toolkit::Toolkit tk(*terminal);

  platform::DosView view = platform::DosView::FromEnvironment();
  setup::ProgramStates states(
      tk, view, [](const char* name) -> const char* { return std::getenv(name); },
      WorkingDirectory());
  states.exec.signals = &inheritedSignals;
  states.shell.environment = shell::ProcessEnvironment();

  const int code = setup::RunVarncfg(tk, states);
  // The restored screen and cursor are shown before the terminal is handed
  // back: on a terminal without an alternate screen they are what remains.
  tk.screen.Present();
  terminal->Shutdown();
  return code;
}
