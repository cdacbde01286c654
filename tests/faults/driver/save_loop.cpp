// Saves SCHEDULE.DAT in DIR over and over, alternating between the two
// lists of save_loop_lists.h, until it is killed. Writes "ready\n" on
// standard output after the first save.
#include <cstdio>

#include "records/schedule_file.h"
#include "tests/faults/save_loop_lists.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  const records::ScheduleList lists[2] = {faults::LoopList(0), faults::LoopList(1)};
  for (unsigned long round = 0;; ++round) {
    if (records::SaveSchedule(lists[round % 2], argv[1]) != 0) return 1;
    if (round == 0) {
      std::fputs("ready\n", stdout);
      std::fflush(stdout);
    }
  }
}
