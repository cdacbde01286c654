#include "setup/program_states.h"

#include <cerrno>
#include <string>

#include "records/config_file.h"
#include "records/regular_file.h"
#include "records/schedule_file.h"
#include "setup/config_watch.h"
#include "setup/main_flow.h"
#include "toolkit/toolkit.h"

namespace setup {

ProgramStates::ProgramStates(toolkit::Toolkit& tk, platform::DosView& view, const EnvLookup& getEnv,
                             const std::string& startDirectory)
    : directory(startDirectory.empty() ? "." : startDirectory), disk(view) {
  setup.directory = &directory;
  setup.disk = &disk;
  setup.getEnv = getEnv;
  setup.startDirectory = StartDirectoryText(view, startDirectory);

  scheduler.config = &setup.workingConfig;
  scheduler.dosView = &view;
  scheduler.getEnv = getEnv;
  // SCHEDULE.DAT and its temporary file, in the held directory. It is
  // written only while VARN.CFG's lock guards it: while another file stands
  // at that name, nothing is written until the user has chosen which file
  // counts.
  scheduler.directory = directory.name();
  scheduler.load = [this](records::ScheduleList& list) {
    return records::LoadSchedule(list, directory.fd());
  };
  scheduler.save = [this, &tk](const records::ScheduleList& list) {
    if (WatchConfigFile(tk, setup, WatchMoment::BeforeScheduleSave) == WatchResult::Refused)
      return EWOULDBLOCK;
    return records::SaveSchedule(list, directory.fd(), *writeSteps);
  };
  setup.menus.BindScheduler(toolkit::BindHandler(schedule::ScheduleScreen, scheduler));

  shell.exec = &exec;
  shell.dosView = &view;
  tk.dosShell = [this](toolkit::Toolkit& t) {
    shell::DosShell(t, shell);
    WatchConfigFile(t, setup, WatchMoment::AfterShell);
  };
}

int RunVarncfg(toolkit::Toolkit& tk, ProgramStates& states) {
  ChoosePalette(tk, states.setup);
  tk.InitToolkit();
  // No other directory stands in for the one VARNCFG was started in.
  if (int error = states.directory.error()) {
    const std::string report = states.directory.name() + ": " + records::ErrorText(error) + "\n";
    tk.screen.Clear();
    tk.Terminate(1, report.c_str(), stderr);
  }
  records::ConfigFile file(states.directory, *states.writeSteps);
  return RunSetup(tk, states.setup, file);
}

}  // namespace setup
