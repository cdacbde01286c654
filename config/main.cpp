// varn-config: VARN.CFG and SCHEDULE.DAT as text and back.
#include <cstdio>
#include <string>
#include <vector>

#include "config/run.h"

int main(int argc, char** argv) {
  // Answered before any file is opened; varn-config's options stand before
  // its command, so config::Run reads --help and --version among them.
  const std::vector<std::string> args(argv + 1, argv + argc);
  return config::Run(args, {stdin, stdout, stderr});
}
