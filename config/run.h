// The varn-config program: its command line and what each command does.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "records/write_steps.h"

namespace config {

struct Streams {
  std::FILE* in;
  std::FILE* out;
  std::FILE* err;
};

// Runs one command line (without the program name); returns the exit status.
// Every write step of VARN.CFG and SCHEDULE.DAT goes through `steps`.
int Run(const std::vector<std::string>& args, const Streams& streams,
        const records::WriteSteps& steps = records::SystemWriteSteps());

}  // namespace config
