// UPDATE: converts SCHEDULE.DAT of record revision 0 into revision 1.
#include <unistd.h>

#include <cstdio>

#include "update/update_run.h"

int main() {
  const update::Console console = {stdout, stderr, isatty(STDOUT_FILENO) == 1};
  return update::RunUpdate(".", console);
}
