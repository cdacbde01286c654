// UPDATE: converts SCHEDULE.DAT of record revision 0 into revision 1.
#include <cstdio>

int main() {
  std::fputs("UPDATE: not built yet.\n", stderr);
  return 1;
}
