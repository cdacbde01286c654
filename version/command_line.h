// The command line of a program that takes no options but --help and
// --version. Arguments not starting with '-' are no options and are ignored.
#pragma once

#include <string_view>

namespace version {

enum class CommandLine {
  Run,      // no option: the program does its work
  Help,     // --help: the usage on stdout, exit 0
  Version,  // --version: VersionMessage() on stdout, exit 0
  Bad,      // any other argument starting with '-': the usage on stderr, exit 1
};

// The first argument starting with '-' decides; argv[0] is the program itself.
CommandLine ReadCommandLine(int argc, const char* const* argv);

// Answers Help, Version or Bad as above for PROGRAM with its USAGE text and
// returns the exit status; 1 also when stdout cannot be written (a full disk).
// Touches no file and needs no terminal.
int Answer(CommandLine line, std::string_view program, std::string_view usage);

}  // namespace version
