/*
 * Sorts a command line into one of four cases, and answers all but Run with a text and an exit
 * status.
 */
#include "version/command_line.h"

#include <cstdio>
#include <string>

#include "version/version.h"

namespace version {
namespace {

bool Write(std::FILE* stream, std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  // The flush runs even after a short write; it brings errors of buffered output to light here.
  return std::fflush(stream) == 0 && written;
}

}  // namespace

CommandLine ReadCommandLine(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // The empty test comes first, as front() needs at least one character. A lone "-" counts as
    // Bad.
    if (argument.empty() || argument.front() != '-') continue;
    if (argument == "--help") return CommandLine::Help;
    if (argument == "--version") return CommandLine::Version;
    return CommandLine::Bad;
  }
  return CommandLine::Run;
}

int Answer(CommandLine line, std::string_view program, std::string_view usage) {
  switch (line) {
    case CommandLine::Help:
      return Write(stdout, usage) ? 0 : 1;
    case CommandLine::Version:
      return Write(stdout, VersionMessage(program)) ? 0 : 1;
    case CommandLine::Bad:
      Write(stderr, usage);
      return 1;
    case CommandLine::Run:
      break;
  }
  return 0;
}

}  // namespace version
