// UPDATE: converts SCHEDULE.DAT of record revision 0 into revision 1.
#include <fcntl.h>

#include "update/update_run.h"
#include "version/command_line.h"

namespace {

// Goes to stdout with status 0 for --help, but to stderr with status 1 for an unknown option.
constexpr const char* Usage =
    "Usage: varn-update [--help] [--version]\n"
    "Converts SCHEDULE.DAT in the current directory from record revision 0 to\n"
    "revision 1, taking the areatag width from VARN.CFG.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "See varn-update(1).\n";

}  // namespace

int main(int argc, char** argv) {
  // Answered before any file is opened.
  const version::CommandLine line = version::ReadCommandLine(argc, argv);
  if (line != version::CommandLine::Run) return version::Answer(line, "varn-update", Usage);

  // AT_FDCWD makes the file names resolve against the current directory. ProcessConsole is called
  // only here, so the option answers leave the locale alone.
  return update::RunUpdate(AT_FDCWD, update::ProcessConsole());
}
