// The UPDATE program: SCHEDULE.DAT of revision 0 into revision 1, by way of
// SCHEDULE.NEW, taking every entry's areatag width from byte 394 of VARN.CFG.
#pragma once

#include <cstdio>

#include "records/write_steps.h"

namespace update {

struct Console {
  std::FILE* out;
  std::FILE* err;
  bool terminal;  // clear the screen and colour the text
  bool colour;    // colours wanted (NO_COLOR unset): else bright and normal text
  bool utf8;      // the locale is UTF-8: the middle dot of the title shows
};

// The process's standard output and error as the user's terminal, locale
// and NO_COLOR have them; sets the program's LC_CTYPE to the user's.
Console ProcessConsole();

// Runs the conversion in the directory `dirFd` (AT_FDCWD: the current one);
// returns the exit status: 0 after a conversion, 1 after any error and when
// the file is already revision 1. On every failure before the new file is
// in place SCHEDULE.DAT is left as it was and SCHEDULE.NEW removed. Every
// write step goes through `steps`.
int RunUpdate(int dirFd, const Console& console,
              const records::WriteSteps& steps = records::SystemWriteSteps());

}  // namespace update
