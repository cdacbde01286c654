// UPDATE: converts SCHEDULE.DAT of record revision 0 into revision 1.
#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "update/update_run.h"
#include "version/command_line.h"

namespace {

constexpr const char* Usage =
    "Usage: varn-update [--help] [--version]\n"
    "Converts SCHEDULE.DAT in the current directory from record revision 0 to\n"
    "revision 1, taking the areatag width from VARN.CFG.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "See varn-update(1).\n";

bool LocaleIsUtf8() {
  if (std::setlocale(LC_CTYPE, "") == nullptr) return false;
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

bool ColourWanted() {
  const char* noColour = std::getenv("NO_COLOR");
  return noColour == nullptr || *noColour == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  // Answered before any file is opened.
  const version::CommandLine line = version::ReadCommandLine(argc, argv);
  if (line != version::CommandLine::Run) return version::Answer(line, "varn-update", Usage);

  const update::Console console = {stdout, stderr, isatty(STDOUT_FILENO) == 1, ColourWanted(),
                                   LocaleIsUtf8()};
  return update::RunUpdate(AT_FDCWD, console);
}
