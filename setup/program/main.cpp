// VARNCFG: the set-up program of VARN.
#include <cstdio>

int main() {
  std::fputs("VARNCFG: the main flow is not built yet.\n", stderr);
  return 1;
}
