// The varn-config program: its command line and what each command does.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace config {

struct Streams {
  std::FILE* in;
  std::FILE* out;
  std::FILE* err;
};

// Runs one command line (without the program name); returns the exit status.
int Run(const std::vector<std::string>& args, const Streams& streams);

}  // namespace config
